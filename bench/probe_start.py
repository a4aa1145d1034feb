#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""One timed start of a program in the X server of $DISPLAY, found by polling,
for bench/startup_probe.sh: the second way of timing a start, beside
bench/measure_start.py, which reads the window only when the X server reports
a drawing into it.

    probe_start.py [--interval MS] [--settle MS] PROGRAM [ARGS...]

Once the program's main window is mapped, reads its whole image at a fixed
interval (default 5 ms), whatever happens, until the image has stayed the same
for the settle time (default 500 ms). Prints one line:

    EXEC MAPPED FIRST FINAL CHANGES CPU RUNQ PROBE_CPU XVFB_CPU LOOKS

times in ms from just before the process starts: EXEC, the moment the process
runs the program (Python's Popen returns once exec has succeeded); MAPPED, its
first top-level window of some size mapped (MapNotify on the root); FIRST, the
first look whose corner is no longer the black of the root behind it; FINAL,
the look that saw the image's last change. CHANGES is how many different
images the looks saw; CPU the time all the program's threads, ended ones
too, spent on a CPU until it was ended after the settle time (idle, it
spends none); RUNQ the time its threads still running at the last change had
spent by then ready to run but waiting for a CPU (what other processes, this
one too, took from it); PROBE_CPU and XVFB_CPU what this script and the X server
spent on a CPU during the whole run (the polling's share of a busy machine);
LOOKS the number of images read.
"""
import hashlib, os, struct, subprocess, sys, time

from measure_start import X, main_window_mapped


def schedstat(pid):
    """The time all threads of a process have spent on a CPU and waiting for
    one, in ns; zeros once it is gone."""
    run = wait = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                fields = f.read().split()
            run, wait = run + int(fields[0]), wait + int(fields[1])
    except OSError:
        return 0, 0
    return run, wait


def cpu_ns(pid):
    return schedstat(pid)[0]


def xvfb_pid():
    """The X server of this display: the Xvfb that was given our $XAUTHORITY."""
    auth = os.environ.get("XAUTHORITY", "").encode()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                argv = f.read().split(b"\0")
        except OSError:
            continue
        if argv and argv[0].endswith(b"Xvfb") and auth and auth in argv:
            return int(entry)
    return None


def main():
    args = sys.argv[1:]
    interval_ns, settle_ns = 5_000_000, 500_000_000
    while args[:1] in (["--interval"], ["--settle"]):
        value = int(float(args[1]) * 1_000_000)
        if args[0] == "--interval":
            interval_ns = value
        else:
            settle_ns = value
        args = args[2:]
    if not args:
        sys.exit(__doc__)
    x = X(os.environ["DISPLAY"])
    x.watch_root()
    server = xvfb_pid()
    server_before = cpu_ns(server) if server else 0
    probe_before = time.process_time_ns()
    start = time.monotonic_ns()
    proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    execed = time.monotonic_ns()
    x.sock.settimeout(20)
    try:
        window, (width, height) = main_window_mapped(x)
        mapped = time.monotonic_ns()
        deadline = mapped + 20_000_000_000
        corner = (4 * width + 4) * 4
        last = first = changed = None
        changes = looks = 0
        runq_at_change = 0
        tick = mapped
        while True:
            data = x.image(window, 0, 0, width, height)
            now = time.monotonic_ns()
            looks += 1
            if data is not None:
                if first is None and struct.unpack_from("<I", data, corner)[0] & 0xFFFFFF:
                    first = now
                digest = hashlib.blake2b(data, digest_size=16).digest()
                if digest != last:
                    last, changed = digest, now
                    changes += 1
                    runq_at_change = schedstat(proc.pid)[1]
            if changed is not None and now - changed >= settle_ns:
                break
            if now > deadline or proc.poll() is not None:
                sys.exit("probe: the window never settled")
            # The next look on the fixed grid, skipping the ticks a slow look overran.
            if interval_ns:
                tick += interval_ns
                if tick < now:
                    tick += (now - tick) // interval_ns * interval_ns + interval_ns
                time.sleep((tick - now) / 1e9)
        probe_cpu = time.process_time_ns() - probe_before
        server_cpu = cpu_ns(server) - server_before if server else 0
    except TimeoutError:
        sys.exit("probe: no window mapped in 20 s")
    finally:
        proc.terminate()
        # The kernel's account of the whole process: /proc/PID/task no longer
        # lists a thread that has ended (such as Zanfiro's fontconfig loader).
        if proc.returncode is None:  # not yet reaped by a poll() that found it gone
            usage = os.wait4(proc.pid, 0)[2]
            proc.returncode = 0
    cpu_ms = (usage.ru_utime + usage.ru_stime) * 1e3
    ms = lambda t: (t - start) / 1e6
    print(f"{ms(execed):.2f} {ms(mapped):.2f} {ms(first if first else changed):.2f} {ms(changed):.2f} "
          f"{changes} {cpu_ms:.1f} {runq_at_change / 1e6:.1f} {probe_cpu / 1e6:.1f} {server_cpu / 1e6:.1f} {looks}")


if __name__ == "__main__":
    main()
