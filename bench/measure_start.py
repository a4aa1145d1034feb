#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""One timed start of a program in the X server of $DISPLAY, for bench/startup.sh
and bench/startup_wine.sh.

    measure_start.py [--final SETTLE_MS] PROGRAM [ARGS...]

Prints "MAPPED_MS PAINTED_MS RSS_KB PSS_KB CPU_MS", times from just before the
process starts; CPU_MS is the time all its threads, ended ones too, spent on a
CPU until it was ended, just after the measure (idle, it spends none).
Mapped: the first top-level window of some size is mapped (MapNotify on the
root). Painted: its corner is no longer the black of the root behind it;
with --final, the window shows its final picture: the moment its whole image
last changed, once it has then stayed the same for SETTLE_MS, and a sixth
field FIRST_MS gives the first paint as above. Memory and CPU time are read
from /proc/PID at that moment.

Speaks the X protocol itself, because polling with xdotool or ImageMagick costs
tens of milliseconds a look and would swamp what it measures.
"""
import hashlib, os, select, socket, struct, subprocess, sys, time

CREATE_NOTIFY, MAP_NOTIFY, CONFIGURE_NOTIFY = 16, 19, 22


def cookie(number):
    """The name and data of the entry for this display in $XAUTHORITY (the one
    scripts/with_xvfb.sh writes, for any display), or none."""
    try:
        data = open(os.environ["XAUTHORITY"], "rb").read()
    except (KeyError, OSError):
        return b"", b""
    at = 0

    def field():
        nonlocal at
        n = struct.unpack_from(">H", data, at)[0]
        at += 2 + n
        return data[at - n:at]
    while at + 2 <= len(data):
        at += 2  # the family
        _address, entry_number, name, value = field(), field(), field(), field()
        if entry_number in (b"", number.encode()):
            return name, value
    return b"", b""


def pad(b):
    return b + bytes(-len(b) % 4)


class X:
    def __init__(self, display):
        number = display.split(":", 1)[1].split(".")[0]
        # As Xlib does: the abstract socket first, then the file.
        try:
            self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            self.sock.connect(f"\0/tmp/.X11-unix/X{number}")
        except OSError:
            self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            self.sock.connect(f"/tmp/.X11-unix/X{number}")
        self.buf = bytearray()
        name, value = cookie(number)
        self.sock.sendall(struct.pack("<BxHHHHxx", ord("l"), 11, 0, len(name), len(value)) + pad(name) + pad(value))
        head = self.read(8)
        body = self.read(struct.unpack_from("<H", head, 6)[0] * 4)
        if head[0] != 1:
            sys.exit("measure: the X server refused the connection")
        vendor = struct.unpack_from("<H", body, 16)[0]
        formats = body[21]
        self.root = struct.unpack_from("<I", body, 32 + (vendor + 3) // 4 * 4 + 8 * formats)[0]
        self.id_base = struct.unpack_from("<I", body, 4)[0]
        self.events = []

    def receive(self):
        chunk = self.sock.recv(65536)
        if not chunk:
            sys.exit("measure: the X server went away")
        self.buf.extend(chunk)

    def read(self, n):
        while len(self.buf) < n:
            self.receive()
        out = bytes(self.buf[:n])
        del self.buf[:n]
        return out

    def message(self):
        m = self.read(32)
        if m[0] == 1:  # a reply: 32 bytes and then its length in words
            m += self.read(struct.unpack_from("<I", m, 4)[0] * 4)
        return m

    def reply(self):
        """The next reply, keeping events that come before it; None on an error."""
        while True:
            m = self.message()
            if m[0] == 0:
                return None
            if m[0] == 1:
                return m
            self.events.append(m)

    def event(self, timeout):
        """The next event, or None when none comes within timeout seconds."""
        if self.events:
            return self.events.pop(0)
        while len(self.buf) < 32:
            if not select.select([self.sock], [], [], timeout)[0]:
                return None
            self.receive()
        m = self.message()
        if m[0] == 1:  # a reply nobody waits for
            return self.event(timeout)
        return m

    def watch_damage(self, window):
        """Reports every drawing into the window as an event (the DAMAGE
        extension); returns the event's code, or None without the extension."""
        name = b"DAMAGE"
        self.sock.sendall(struct.pack("<BxHHxx", 98, 2 + (len(name) + 3) // 4, len(name)) + name.ljust(8, b"\0"))
        m = self.reply()
        if m is None or not m[8]:
            return None
        major, first_event = m[9], m[10]
        self.sock.sendall(struct.pack("<BBHII", major, 0, 3, 1, 1))  # QueryVersion, needed first
        if self.reply() is None:
            return None
        # Create, raw rectangles: an event for every drawing, none to acknowledge.
        self.sock.sendall(struct.pack("<BBHIIBxxx", major, 1, 4, self.id_base | 1, window, 0))
        return first_event

    def watch_root(self):
        # SubstructureNotify: with no window manager every top-level's map shows here.
        self.sock.sendall(struct.pack("<BxHIII", 2, 4, self.root, 1 << 11, 1 << 19))

    def image(self, window, x, y, width, height):
        """The pixels of a rectangle as bytes, or None while the window cannot be read."""
        self.sock.sendall(struct.pack("<BBHIhhHHI", 73, 2, 5, window, x, y, width, height, 0xFFFFFFFF))
        m = self.reply()
        return None if m is None else m[32:]

    def pixel(self, window, x, y):
        """The pixel's value, or None while the window cannot be read."""
        data = self.image(window, x, y, 1, 1)
        return None if data is None else struct.unpack_from("<I", data, 0)[0] & 0xFFFFFF


class Picture:
    """What a window has shown: when its image last changed, and when its
    corner first stopped being black (the root behind an unpainted window)."""

    def __init__(self, x, window, size):
        self.x, self.window, self.size = x, window, size
        self.corner = (4 * size[0] + 4) * 4  # pixel (4, 4) of 32-bit rows
        self.last, self.since, self.first = None, None, None

    def look(self, at=None):
        """Reads the image as drawn by time at (by default, when it arrives)."""
        data = self.x.image(self.window, 0, 0, *self.size)
        if data is None:
            return
        if at is None:
            at = time.monotonic_ns()
        if self.first is None and struct.unpack_from("<I", data, self.corner)[0] & 0xFFFFFF:
            self.first = at
        digest = hashlib.blake2b(data, digest_size=16).digest()
        if digest != self.last:
            self.last, self.since = digest, at

    def held(self):
        """How long the image has stayed as it is, in ns; 0 before it was read."""
        return time.monotonic_ns() - self.since if self.since is not None else 0

    def times(self):
        return self.since, self.first if self.first is not None else self.since


def main_window_mapped(x):
    """Waits for the program's main window to be mapped: the first of some
    size, as Qt's helper windows are tiny. Answers it and its size."""
    sizes = {}
    while True:
        m = x.events.pop(0) if x.events else x.message()
        code = m[0] & 0x7F
        if code == CREATE_NOTIFY:
            _, w, _, _, width, height = struct.unpack_from("<IIhhHH", m, 4)
            sizes[w] = (width, height)
        elif code == CONFIGURE_NOTIFY:
            _, w, _, _, _, width, height = struct.unpack_from("<IIIhhHH", m, 4)
            sizes[w] = (width, height)
        elif code == MAP_NOTIFY:
            w = struct.unpack_from("<I", m, 8)[0]
            if min(sizes.get(w, (0, 0))) >= 100:
                return w, sizes[w]


def final_picture(x, window, size, proc, settle_ns, deadline):
    """When the window's image last changed, once it has stayed for settle_ns,
    and when its corner first stopped being black. The X server reports each
    drawing into the window, and only then is the image read: polling it
    would keep a CPU busy and slow the program it measures."""
    damage = x.watch_damage(window)
    if damage is None:
        return polled_final_picture(x, window, size, proc, settle_ns, deadline)
    picture = Picture(x, window, size)
    drawn = time.monotonic_ns()  # anything drawn before the watch began is read now
    while True:
        if drawn is not None:
            picture.look(drawn)
            drawn = None
        if picture.held() >= settle_ns:
            return picture.times()
        if time.monotonic_ns() > deadline or proc.poll() is not None:
            sys.exit("measure: the window never settled")
        # A report awaited while the image may yet hold; those already here
        # after it are part of the same look.
        timeout = (settle_ns - picture.held()) / 1e9
        while (m := x.event(timeout)) is not None:
            if m[0] == 0:  # the server refused the watch
                return polled_final_picture(x, window, size, proc, settle_ns, deadline)
            if m[0] & 0x7F == damage:
                drawn = time.monotonic_ns()
            timeout = 0


def polled_final_picture(x, window, size, proc, settle_ns, deadline):
    """final_picture for an X server without the DAMAGE extension: the image read in a loop."""
    picture = Picture(x, window, size)
    while True:
        if time.monotonic_ns() > deadline or proc.poll() is not None:
            sys.exit("measure: the window never settled")
        picture.look()
        if picture.since is not None and picture.held() >= settle_ns:
            return picture.times()
        time.sleep(0.0005)


def main():
    args = sys.argv[1:]
    settle_ns = None
    if args[:1] == ["--final"]:
        settle_ns = int(args[1]) * 1_000_000
        args = args[2:]
    if not args:
        sys.exit(__doc__)
    x = X(os.environ["DISPLAY"])
    x.watch_root()
    start = time.monotonic_ns()
    proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    x.sock.settimeout(20)
    try:
        window, size = main_window_mapped(x)
        mapped = time.monotonic_ns()
        deadline = mapped + 20_000_000_000
        if settle_ns is not None:
            painted, first = final_picture(x, window, size, proc, settle_ns, deadline)
        else:
            # Unpainted, the window shows the black root through it.
            while not x.pixel(window, 4, 4):
                if time.monotonic_ns() > deadline or proc.poll() is not None:
                    sys.exit("measure: the window was never painted")
                time.sleep(0.0005)
            painted = time.monotonic_ns()
        memory = {}
        with open(f"/proc/{proc.pid}/smaps_rollup") as f:
            for line in f:
                key, _, rest = line.partition(":")
                if key in ("Rss", "Pss"):
                    memory[key] = int(rest.split()[0])
    except socket.timeout:
        sys.exit("measure: no window mapped in 20 s")
    finally:
        proc.terminate()
        # Time on a CPU, what a busy machine changes least: from the kernel's
        # account of the whole process, since /proc/PID/task no longer lists
        # a thread that has ended (such as Zanfiro's fontconfig loader).
        if proc.returncode is None:  # not yet reaped by a poll() that found it gone
            usage = os.wait4(proc.pid, 0)[2]
            proc.returncode = 0
    cpu_ms = (usage.ru_utime + usage.ru_stime) * 1e3
    fields = [(mapped - start) / 1e6, (painted - start) / 1e6, memory["Rss"], memory["Pss"], cpu_ms]
    if settle_ns is not None:
        fields.append((first - start) / 1e6)
    print(*fields)


if __name__ == "__main__":
    main()
