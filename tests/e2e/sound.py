#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A win is heard once, and a loss not at all, on X11 and on Wayland.

    sound.py PROGRAM MODE [XKB_BELLS]

Runs the game against a private PulseAudio whose only sink is a null sink,
presses "Gira" through AT-SPI (a headless compositor has no keyboard) and,
for each spin, reads whether it won from the "Hai Vinto!" banner and records
the sink's monitor with parec. Spins until at least two wins and two losses,
at most MAX_SPINS.

MODE:
  x11        under Xvfb. Every win rings exactly one X bell (counted as
             XkbBellNotify by the XKB_BELLS helper) and plays no sound of its
             own; a loss rings and plays nothing.
  wayland    under weston's headless backend. Every win plays exactly one
             sound (one new sink input) and the recording is loud; a loss
             is silent.
  nosound    under weston, with no sound server to reach: the game goes on
             spinning and says nothing about it.

libcanberra must not be loaded at start-up, nor ever under X11; under Wayland
the first win loads it. Every mode ends by pressing "Chiudi": the program must exit
with status 0.
Exits 77 (skipped) when a tool it needs is missing.
"""

import array
import atexit
import ctypes
import importlib.util
import math
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# Imported in main, once on the test's own session bus: imported here it
# could reach for the user's bus, or start one.
pyatspi = None
GLib = None

MAX_SPINS = 40
WANT_EACH = 2           # wins and losses needed before the spins stop
SETTLE = 1.2            # seconds after a press: the click, the spin, the whole bell sound
HARD_TIMEOUT = 170      # the script ends itself, cleanly, before ctest's 180 s
LOUD = 0.005            # RMS over a spin's recording: the bell measures about 0.02
SILENT = 0.0005
SINK = "zanfiro_test"
BANNER = "Hai Vinto!"

SKIP = 77


def say(text):
    print(f"sound: {text}", flush=True)


def skip(text):
    say(f"{text}; skipping (scripts/setup.sh --test installs it)")
    sys.exit(SKIP)


def reexec_if_needed(mode):
    """pyatspi is Debian's python3-pyatspi, importable only by the system
    Python; X11 needs an X server of the test's own (scripts/with_xvfb.sh),
    and AT-SPI a session bus of its own."""
    if importlib.util.find_spec("pyatspi") is None:
        system = "/usr/bin/python3"
        if os.path.realpath(sys.executable) != os.path.realpath(system) and os.access(system, os.X_OK):
            os.execv(system, [system, *sys.argv])
        skip("pyatspi (python3-pyatspi) is not installed")
    in_session = "ZANFIRO_SOUND_TMP" in os.environ
    if mode == "x11" and not in_session and os.environ.get("ZANFIRO_XVFB_FOR_PID") != str(os.getpid()):
        starter = str(Path(__file__).resolve().parents[2] / "scripts" / "with_xvfb.sh")
        os.execv(starter, [starter, "--screen", "1024x768x24", sys.executable, *sys.argv])
    if not in_session:
        if not shutil.which("dbus-run-session"):
            skip("dbus-run-session is not installed")
        # The scratch directory is also the session's runtime directory: without
        # one, the accessibility bus sits at ~/.cache/at-spi/bus, which two
        # runs at once would share.
        tmp = Path(tempfile.mkdtemp(prefix=f"zanfiro-sound-{sys.argv[2]}-"))
        runtime = tmp / "runtime"
        runtime.mkdir(mode=0o700)
        os.environ.update(ZANFIRO_SOUND_TMP=str(tmp), XDG_RUNTIME_DIR=str(runtime))
        for name in ("WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS"):
            os.environ.pop(name, None)
        # The session's daemons get no display; the game and the bell counter
        # get the one made for the test.
        display = os.environ.pop("DISPLAY", None)
        if mode == "x11":
            os.environ["ZANFIRO_SOUND_DISPLAY"] = display
        os.execvp("dbus-run-session", ["dbus-run-session", "--", sys.executable, *sys.argv])


def end_with_parent():
    """Killed outright (SIGKILL from a test runner), the script cannot stop
    its servers; the kernel then ends them, or a PulseAudio that never idles
    out would live on."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


class Processes:
    """Every process started here, each in a group of its own, ended at exit."""

    def __init__(self):
        self.running = []

    def start(self, args, **kwargs):
        proc = subprocess.Popen(args, start_new_session=True, stdin=subprocess.DEVNULL,
                                preexec_fn=end_with_parent, **kwargs)
        self.running.append(proc)
        return proc

    def stop(self, proc):
        if proc.poll() is None:
            try:
                os.killpg(proc.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
        if proc in self.running:
            self.running.remove(proc)

    def stop_all(self):
        for proc in reversed(list(self.running)):
            self.stop(proc)


class Failure(Exception):
    pass


def poll(seconds, check, what):
    deadline = time.monotonic() + seconds
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"{what} within {seconds} s")
        time.sleep(0.05)


def rms(path):
    samples = array.array("h", path.read_bytes()[: path.stat().st_size // 2 * 2])
    if not samples:
        return 0.0
    return math.sqrt(sum(s * s for s in samples) / len(samples)) / 32768


class Session:
    def __init__(self, program, mode, bells_helper, tmp, procs):
        self.program = program
        self.mode = mode
        self.bells_helper = bells_helper
        self.tmp = tmp
        self.procs = procs
        self.runtime = tmp / "runtime"
        self.socket = tmp / "pulse.sock"
        self.base_env = {k: v for k, v in os.environ.items()
                         if not k.startswith(("QT_", "PULSE_", "WAYLAND_")) and k not in ("DISPLAY", "XDG_SESSION_TYPE")}
        self.base_env.update(XDG_RUNTIME_DIR=str(self.runtime), LC_ALL="C.UTF-8")
        self.pulse_env = dict(self.base_env, PULSE_SERVER=f"unix:{self.socket}")
        self.game_env = dict(self.pulse_env)
        self.bells = None
        self.events = None
        self.game_log = tmp / "game.log"

    # --- the servers -------------------------------------------------------

    def start_pulse(self):
        home = self.tmp / "pulse-home"
        home.mkdir()
        # Its own home: the daemon writes a cookie there, never in the user's.
        self.procs.start(
            ["pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1", "--use-pid-file=no",
             "--log-target=stderr", "--log-level=error",
             "-L", f"module-null-sink sink_name={SINK} rate=22050 channels=1",
             "-L", f"module-native-protocol-unix socket={self.socket} auth-anonymous=1"],
            env=dict(self.pulse_env, HOME=str(home)),
            stdout=subprocess.DEVNULL, stderr=open(self.tmp / "pulse.log", "w"))
        poll(10, lambda: subprocess.run(["pactl", "info"], env=self.pulse_env, capture_output=True).returncode == 0,
             "PulseAudio did not answer")
        self.events = self.tmp / "pulse-events.log"
        self.procs.start(["pactl", "subscribe"], env=self.pulse_env,
                         stdout=open(self.events, "w"), stderr=subprocess.DEVNULL)
        say(f"PulseAudio with a null sink at {self.socket}")

    def use_xvfb(self):
        """The X server reexec_if_needed started this script in."""
        display = os.environ["ZANFIRO_SOUND_DISPLAY"]
        self.game_env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb")
        self.bells = self.tmp / "bells.log"
        self.procs.start([self.bells_helper], env=dict(self.base_env, DISPLAY=display),
                         stdout=open(self.bells, "w"), stderr=subprocess.STDOUT)
        poll(10, lambda: "ready" in self.bells.read_text(), "the bell counter did not start")
        say(f"Xvfb on {display}, counting its bells")

    def start_weston(self):
        name = "zanfiro-wayland"
        self.procs.start(["weston", "--backend=headless-backend.so", f"--socket={name}", "--idle-time=0",
                          "--no-config"],
                         env=self.base_env, stdout=subprocess.DEVNULL, stderr=open(self.tmp / "weston.log", "w"))
        poll(10, lambda: (self.runtime / name).exists(), "weston made no socket")
        self.game_env.update(WAYLAND_DISPLAY=name, QT_QPA_PLATFORM="wayland", XDG_SESSION_TYPE="wayland")
        say(f"weston (headless) on {name}")

    # --- counts ------------------------------------------------------------

    def bell_count(self):
        return self.bells.read_text().count("bell\n") if self.bells else 0

    def sink_inputs(self):
        return len(re.findall(r"Event 'new' on sink-input", self.events.read_text()))

    # --- the game ----------------------------------------------------------

    def start_game(self):
        self.game = self.procs.start([self.program], env=dict(self.game_env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"),
                                     stdout=open(self.game_log, "w"), stderr=subprocess.STDOUT)

        def main_window():
            if self.game.poll() is not None:
                raise Failure(f"the program ended with status {self.game.returncode}")
            # libatspi learns of new applications from signals, which only a
            # turn of GLib's main loop delivers; nothing else runs one here.
            context = GLib.MainContext.default()
            while context.pending():
                context.iteration(False)
            for app in pyatspi.Registry.getDesktop(0):
                try:
                    if app is None or app.get_process_id() != self.game.pid:
                        continue
                    for window in app:
                        if window.name == "Zanfiro by Dunvaro (r)":
                            return window
                except Exception:  # an application going away under the walk
                    continue
            return None

        try:
            window = poll(30, main_window, "no main window reached AT-SPI")
        except Failure:
            seen = []
            for app in pyatspi.Registry.getDesktop(0):
                try:
                    seen.append(f"{app.name!r} (pid {app.get_process_id()}): {[w.name for w in app]}")
                except Exception as error:
                    seen.append(f"? ({error})")
            say(f"applications on AT-SPI: {seen or 'none'}")
            raise
        children = list(window)
        self.labels = [c for c in children if c.getRole() == pyatspi.ROLE_LABEL]
        buttons = {c.name: c for c in children if c.getRole() == pyatspi.ROLE_PUSH_BUTTON}
        banners = [c for c in self.labels if c.name == BANNER]
        if "Gira" not in buttons or "Chiudi" not in buttons or len(banners) != 1:
            raise Failure(f"the main window lacks 'Gira', 'Chiudi' or one '{BANNER}': "
                          f"{sorted(buttons)}, {[c.name for c in self.labels]}")
        self.gira, self.chiudi, self.banner = buttons["Gira"], buttons["Chiudi"], banners[0]
        say(f"the program runs (pid {self.game.pid}); its main window is on AT-SPI")

    def press(self, button):
        action = button.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if "Press" not in names:
            raise Failure(f"'{button.name}' offers no Press action: {names}")
        action.doAction(names.index("Press"))

    def won(self):
        return self.banner.getState().contains(pyatspi.STATE_SHOWING)

    def digits(self):
        """The digit boxes, where their names still carry the digits."""
        return "".join(c.name for c in self.labels if re.fullmatch(r"[0-9]", c.name or ""))

    def record(self, path):
        proc = self.procs.start(["parec", "-d", f"{SINK}.monitor", "--raw", "--format=s16le", "--channels=1",
                                 "--rate=22050", "--latency-msec=20"],
                                env=self.pulse_env, stdout=open(path, "wb"), stderr=subprocess.DEVNULL)
        # Recording once the first samples arrive: the sound cannot start before.
        poll(5, lambda: path.stat().st_size > 0, "parec recorded nothing")
        return proc

    # --- the checks --------------------------------------------------------

    def spin_until_both(self):
        wins = losses = 0
        faults = []
        for n in range(1, MAX_SPINS + 1):
            bells, inputs = self.bell_count(), self.sink_inputs()
            recording = self.tmp / f"spin-{n}.raw"
            parec = self.record(recording)
            self.press(self.gira)
            time.sleep(SETTLE)
            self.procs.stop(parec)
            if self.game.poll() is not None:
                raise Failure(f"the program ended during spin {n}, status {self.game.returncode}")
            won = self.won()
            new_bells = self.bell_count() - bells
            new_inputs = self.sink_inputs() - inputs
            level = rms(recording)
            wins += won
            losses += not won
            say(f"spin {n:2}: {self.digits() or '   '} {'win ' if won else 'loss'}  "
                f"bells {new_bells}  sounds {new_inputs}  rms {level:.6f}")
            faults += self.judge(n, won, new_bells, new_inputs, level)
            if wins >= WANT_EACH and losses >= WANT_EACH:
                break
        if wins < WANT_EACH or losses < WANT_EACH:
            faults.append(f"only {wins} wins and {losses} losses in {MAX_SPINS} spins")
        say(f"{wins} wins, {losses} losses; bells {self.bell_count()}, sounds {self.sink_inputs()}")
        return faults

    def judge(self, n, won, bells, inputs, level):
        faults = []
        digits = self.digits()
        if len(digits) == 3 and ("7" in digits) != won:
            faults.append(f"spin {n}: digits {digits} but the banner says {'win' if won else 'loss'}")
        if self.mode == "x11":
            # The X bell alone: it follows the user's bell settings and the desktop's sound.
            if bells + inputs != int(won):
                faults.append(f"spin {n}: {'a win' if won else 'a loss'} gave {bells} bell(s) and {inputs} sound(s)")
            elif inputs:
                faults.append(f"spin {n}: a sound played instead of the X bell")
        elif self.mode == "nosound":
            if inputs:
                faults.append(f"spin {n}: a sound reached a server the program was not given")
        else:
            if inputs != int(won):
                faults.append(f"spin {n}: {'a win' if won else 'a loss'} played {inputs} sound(s)")
            if won and level < LOUD:
                faults.append(f"spin {n}: a win recorded at RMS {level:.6f}, below {LOUD}")
            if not won and level > SILENT:
                faults.append(f"spin {n}: a loss recorded at RMS {level:.6f}, above {SILENT}")
        return faults

    def canberra_loaded(self):
        return "/libcanberra.so" in Path(f"/proc/{self.game.pid}/maps").read_text()

    def sound_library_loaded_when_needed(self, when):
        """Start-up never loads the sound library; on X11 nothing does, and
        where there is no bell the first win does."""
        loaded = self.canberra_loaded()
        wanted = when == "after the spins" and self.mode != "x11"
        if loaded == wanted:
            return []
        return [f"libcanberra is {'' if loaded else 'not '}loaded {when}"]

    def quiet_output(self):
        """Nothing about sound in what the program wrote."""
        words = re.compile(r"canberra|pulse|alsa|sound|audio", re.IGNORECASE)
        return [f"the program said: {line}" for line in self.game_log.read_text().splitlines() if words.search(line)]

    def close(self):
        self.press(self.chiudi)
        try:
            status = self.game.wait(10)
        except subprocess.TimeoutExpired:
            return ["the program still runs 10 s after 'Chiudi'"]
        self.procs.running.remove(self.game)
        return [] if status == 0 else [f"the program exited with status {status} after 'Chiudi'"]


def main():
    global pyatspi, GLib
    if len(sys.argv) < 3 or sys.argv[2] not in ("x11", "wayland", "nosound"):
        sys.exit(__doc__)
    program, mode = sys.argv[1], sys.argv[2]
    bells_helper = sys.argv[3] if len(sys.argv) > 3 else None
    if not os.access(program, os.X_OK):
        sys.exit(f"sound: no program at {program}")
    tools = ["pulseaudio", "pactl", "parec"] + (["Xvfb"] if mode == "x11" else ["weston"])
    for tool in tools:
        if not shutil.which(tool):
            skip(f"{tool} is not installed")
    if mode == "x11" and not (bells_helper and os.access(bells_helper, os.X_OK)):
        skip("the XKB bell counter was not built (libx11-dev)")
    if mode != "x11" and not list(Path("/usr/lib").glob("*/qt6/plugins/platforms/libqwayland-generic.so")):
        skip("Qt's Wayland plugin (qt6-wayland) is not installed")
    reexec_if_needed(mode)
    tmp = Path(os.environ["ZANFIRO_SOUND_TMP"])
    atexit.register(shutil.rmtree, tmp, ignore_errors=True)
    import pyatspi
    from gi.repository import GLib

    procs = Processes()
    atexit.register(procs.stop_all)
    # ctest's timeout kills without cleanup: end first, and let atexit stop everything.
    signal.signal(signal.SIGALRM, lambda *_: sys.exit("sound: FAIL: out of time"))
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("sound: stopped"))
    signal.alarm(HARD_TIMEOUT)

    session = Session(program, mode, bells_helper, tmp, procs)
    faults = []
    try:
        session.start_pulse()
        if mode == "nosound":
            # The recording server stays; the game's is a socket nobody listens on.
            session.game_env["PULSE_SERVER"] = f"unix:{tmp / 'nobody.sock'}"
        if mode == "x11":
            session.use_xvfb()
        else:
            session.start_weston()
        session.start_game()
        faults += session.sound_library_loaded_when_needed("at start-up")
        faults += session.spin_until_both()
        faults += session.sound_library_loaded_when_needed("after the spins")
        if mode == "nosound":
            faults += session.quiet_output()
        faults += session.close()
    except Failure as failure:
        faults.append(str(failure))
    for fault in faults:
        print(f"sound: FAIL: {fault}", file=sys.stderr)
    if faults and session.game_log.exists():
        print("sound: the program's output:", file=sys.stderr)
        sys.stderr.write("".join(f"    {line}\n" for line in session.game_log.read_text().splitlines()))
    if not faults:
        say("all checks passed")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
