#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What a blind player hears: the built program with the Orca screen reader,
in a private Xvfb and D-Bus session with AT-SPI, Orca's speech read from its
debug log.

    orca.py PROGRAM

Checks that Orca names the main window and "Gira" at start, that after each
spin it says the three digits the boxes show, left to right, and "Hai Vinto!"
exactly when one of them is a seven; and, through pyatspi, the roles and names
of every window and control. Spins until it has heard a losing and a winning
spin (at most 60). Exits 77 (skipped) where Orca, AT-SPI or Xvfb are missing;
scripts/setup.sh --test installs them. Everything it starts is ended with it.
"""

import os
import pty
import re
import subprocess
import sys
import threading
import time
import tty

from atspi_session import WITH_XVFB, Failure, missing_tools, poll, press, run_in_session

MAIN_TITLE = "Zanfiro by Dunvaro (r)"
ABOUT_TITLE = "Informazioni su Zanfiro           (c)"
INFO_TITLE = "System Info"
MAX_SPINS = 60
INNER_SECONDS = 100  # the whole run inside the session; ctest allows more

# "SPEECH OUTPUT: 'Gira push button.'{'established': False}": the text, then the voice.
SPEECH = re.compile(r" - SPEECH OUTPUT: '(.*)'\s*(\{.*\})?$")


def say(*args):
    print("orca:", *args, flush=True)


# ---------------------------------------------------------------- outside the session

def outer(program):
    missing = missing_tools(("Xvfb", "dbus-run-session", "orca", "xdotool"))
    if missing:
        say("missing", ", ".join(missing) + "; skipping (scripts/setup.sh --test installs them)")
        return 77
    if not os.access(program, os.X_OK):
        say("no program at", program)
        return 2
    if os.environ.get("ZANFIRO_XVFB_FOR_PID") != str(os.getpid()):
        os.execv(WITH_XVFB, [WITH_XVFB, sys.executable, os.path.abspath(__file__), program])
    say("Xvfb on", os.environ["DISPLAY"])
    # Orca and the game start inside the session, and end with it.
    return run_in_session(__file__, [program], "zanfiro-orca.", INNER_SECONDS, say)


# ---------------------------------------------------------------- inside the session

class Run:
    def __init__(self, program, tmp):
        self.program = program
        self.tmp = tmp
        self.log_lines = []  # Orca's debug log so far
        self.log_lock = threading.Lock()
        self.deadline = time.monotonic() + INNER_SECONDS
        self.orca = self.game = None
        self.heard = 0  # speech lines already looked at

    def poll(self, seconds, check, what):
        return poll(seconds, self.deadline, self.game, check, what)

    def log(self):
        with self.log_lock:
            return list(self.log_lines)

    def speech(self):
        return [m.group(1) for m in map(SPEECH.search, self.log()) if m]

    def read_log(self, master):
        pending = b""
        while True:
            try:
                chunk = os.read(master, 65536)
            except OSError:  # EIO: every writer has closed the terminal
                chunk = b""
            if not chunk:
                break
            pending += chunk
            *lines, pending = pending.split(b"\n")
            with self.log_lock:
                self.log_lines.extend(line.decode("utf-8", "replace") for line in lines)
        os.close(master)

    def next_speech(self, seconds, matching, what):
        """The first new speech line matching the pattern; later lines stay unread."""
        def check():
            lines = self.speech()
            for i in range(self.heard, len(lines)):
                if re.fullmatch(matching, lines[i]):
                    self.heard = i + 1
                    return lines[i]
            return None
        return self.poll(seconds, check, what)

    def start(self):
        prefs = os.path.join(self.tmp, "orca-prefs")
        os.makedirs(prefs)
        # Speech and braille off: nothing reaches a synthesizer, and the
        # debug log still records every utterance. Orca never flushes its log
        # file, but Python flushes each line written to a terminal, so the
        # log goes to one.
        master, slave = pty.openpty()
        tty.setraw(slave)
        self.orca = subprocess.Popen(
            ["orca", "--user-prefs", prefs, "--disable", "speech", "--disable", "braille",
             "--debug-file", "/dev/stdout"],
            stdin=subprocess.DEVNULL, stdout=slave, stderr=slave)
        os.close(slave)
        threading.Thread(target=self.read_log, args=(master,), daemon=True).start()

        def orca_listening():
            if self.orca.poll() is not None:
                raise Failure(f"Orca ended with status {self.orca.returncode}")
            return any("ORCA: Starting registry" in line for line in self.log())
        self.poll(30, orca_listening, "Orca listening for events")
        say("Orca is running")

        # No QT_LINUX_ACCESSIBILITY_ALWAYS_ON: Qt must turn its bridge on
        # because a screen reader runs, as on a player's desktop.
        env = dict(os.environ, QT_QPA_PLATFORM="xcb")
        self.game = subprocess.Popen([self.program], env=env, stdout=open(os.path.join(self.tmp, "app.log"), "w"),
                                     stderr=subprocess.STDOUT)

    def stop(self):
        for p in (self.game, self.orca):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()

    def dump(self):
        for name in ("app.log",):
            path = os.path.join(self.tmp, name)
            if os.path.exists(path) and os.path.getsize(path):
                say(f"{name}:")
                with open(path, errors="replace") as f:
                    sys.stdout.write("".join("    " + line for line in f.readlines()[-30:]))
        say("speech heard:")
        for line in self.speech():
            print("    " + line)
        say("the end of Orca's output:")
        for line in self.log()[-15:]:
            print("    " + line)


def accessible_app():
    import pyatspi
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Zanfiro":
            return app
    return None


def windows(app):
    return {w.name: w for w in app if w is not None}


def describe(node):
    """(role, name, text) for a node, the text where it has one."""
    text = None
    try:
        t = node.queryText()
        text = t.getText(0, t.characterCount)
    except NotImplementedError:
        pass
    return node.getRoleName(), node.name, text


def find_child(window, role, name):
    for child in window:
        if child is not None and child.getRoleName() == role and child.name == name:
            return child
    raise Failure(f"no {role} named {name!r} in {window.name!r}; it has "
                  + ", ".join(f"{c.getRoleName()} {c.name!r}" for c in window if c is not None))


def check_window(window, role, controls):
    """The window's role, that each control is there with its role, and that no child is a bare filler."""
    import pyatspi  # noqa: F401  (queries go through it)
    if window.getRoleName() != role:
        raise Failure(f"window {window.name!r} has role {window.getRoleName()!r}, not {role!r}")
    for child_role, name in controls:
        find_child(window, child_role, name)
    fillers = [c.name for c in window if c is not None and c.getRoleName() == "filler"]
    if fillers:
        raise Failure(f"window {window.name!r} has filler children {fillers}")
    say(f"  ok: {role} {window.name!r} with {len(controls)} named controls, no fillers")


def inner(program, tmp):
    import pyatspi

    run = Run(program, tmp)
    try:
        run.start()
        say("at start Orca names the window as a frame, then the focused 'Gira'")
        run.next_speech(15, re.escape(MAIN_TITLE) + r" frame\.?", "speech of the main window")
        run.next_speech(5, r"Gira push button\.?", "speech of 'Gira'")
        say("  ok")

        app = run.poll(10, accessible_app, "accessible application 'Zanfiro'")
        main = run.poll(5, lambda: windows(app).get(MAIN_TITLE), "main window in the accessible tree")
        check_window(main, "frame", [
            ("label", "Prima cifra"), ("label", "Seconda cifra"), ("label", "Terza cifra"),
            ("image", "Banconote"), ("label", "Hai Vinto!"), ("label", "Zanfiro"),
            ("push button", "Gira"), ("push button", "Chiudi"), ("push button", "Come si gioca?")])
        boxes = [find_child(main, "label", n) for n in ("Prima cifra", "Seconda cifra", "Terza cifra")]
        if any(describe(b)[2] != "" for b in boxes):
            raise Failure("the digit boxes have text before the first spin: " + str([describe(b) for b in boxes]))

        say(f"spinning until Orca has told a losing and a winning spin (at most {MAX_SPINS})")
        window_id = subprocess.run(["xdotool", "search", "--name", "^" + re.escape(MAIN_TITLE) + "$"],
                                   capture_output=True, text=True, timeout=10).stdout.split()
        if len(window_id) != 1:
            raise Failure(f"xdotool finds {len(window_id)} main windows")
        # Without a window manager only an explicit request moves the keyboard.
        subprocess.run(["xdotool", "windowfocus", "--sync", window_id[0]], check=True, timeout=10)
        shown_on_a_win = [find_child(main, "label", "Hai Vinto!"), find_child(main, "image", "Banconote")]
        heard = {}
        for spin in range(1, MAX_SPINS + 1):
            # Return presses the focused "Gira", as a player would.
            subprocess.run(["xdotool", "key", "Return"], check=True, timeout=10)
            spoken = run.next_speech(10, r"notification .*", f"notification after spin {spin}")
            digits = [describe(b)[2] for b in boxes]
            won = "7" in digits
            want = " ".join(digits) + (" Hai Vinto!" if won else "")
            # Orca ends a sentence with a full stop unless it has its own mark.
            if re.fullmatch(r"notification (.*?)\.?", spoken).group(1) != want:
                raise Failure(f"spin {spin}: the boxes show {digits}, Orca said {spoken!r}, not {want!r}")
            for node in shown_on_a_win:
                run.poll(5, lambda: node.getState().contains(pyatspi.STATE_SHOWING) == won,
                         f"{node.name!r} {'showing' if won else 'hidden'} after spin {spin}")
            outcome = "win" if won else "loss"
            if outcome not in heard:
                heard[outcome] = spoken
                say(f"  ok: spin {spin}, a {outcome}: Orca said {spoken!r}")
            if len(heard) == 2:
                break
        if len(heard) < 2:
            raise Failure(f"only {', '.join(heard)} heard in {MAX_SPINS} spins")
        # Each spin said once: no stale or repeated notification.
        extra = [line for line in run.speech()[run.heard:] if line.startswith("notification")]
        if extra:
            raise Failure(f"notifications beyond one per spin: {extra}")

        say("the instructions window is a dialog, 'System Info' a frame")
        press(find_child(main, "push button", "Come si gioca?"))
        spoken = run.next_speech(10, re.escape(ABOUT_TITLE) + r" .*", "speech of the instructions window")
        if not spoken.startswith(ABOUT_TITLE + " dialog "):
            raise Failure(f"Orca introduced the instructions as {spoken[:60]!r}...")
        say(f"  ok: Orca said {spoken[:len(ABOUT_TITLE) + 30]!r}...")
        about = run.poll(5, lambda: windows(app).get(ABOUT_TITLE), "instructions window in the accessible tree")
        check_window(about, "dialog", [("push button", "OK"), ("push button", "System Info..."),
                                       ("label", "Istruzioni:")])
        press(find_child(about, "push button", "System Info..."))
        run.next_speech(10, re.escape(INFO_TITLE) + r" frame.*", "speech of 'System Info' as a frame")
        info = run.poll(5, lambda: windows(app).get(INFO_TITLE), "'System Info' in the accessible tree")
        check_window(info, "frame", [("push button", "Prego")])
        say("all checks passed")
        return 0
    except Failure as e:
        say("FAIL:", e)
        run.dump()
        return 1
    finally:
        run.stop()


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--inner":
        return inner(sys.argv[2], sys.argv[3])
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    return outer(sys.argv[1])


if __name__ == "__main__":
    sys.exit(main())
