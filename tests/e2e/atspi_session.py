# SPDX-License-Identifier: MIT
"""What the end-to-end tests that read the program through AT-SPI share: the
tools they need, a private D-Bus session with AT-SPI around the script's own
inner half, everything in it ended with it, and waiting on the program."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# Runs a script again in an X server of its own, which ends with it.
WITH_XVFB = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "with_xvfb.sh")


class Failure(Exception):
    pass


def python_with_pyatspi():
    """pyatspi comes with Debian's own Python, which may not be the first python3."""
    for candidate in (sys.executable, "/usr/bin/python3"):
        if candidate and os.access(candidate, os.X_OK):
            if subprocess.run([candidate, "-c", "import pyatspi"], capture_output=True).returncode == 0:
                return candidate
    return None


def missing_tools(tools):
    """The tools, pyatspi and AT-SPI's bus launcher that this machine lacks."""
    missing = [t for t in tools if not shutil.which(t)]
    if not python_with_pyatspi():
        missing.append("pyatspi (python3-pyatspi)")
    if not any(os.path.exists(p) for p in ("/usr/libexec/at-spi-bus-launcher",
                                           "/usr/lib/at-spi2-core/at-spi-bus-launcher")):
        missing.append("at-spi2-core")
    return missing


def run_in_session(script, args, prefix, seconds, say):
    """Runs `script --inner ARGS... TMP` in a private D-Bus session with its own
    home and runtime folder under TMP, and answers its status. Its own process
    group: the bus, AT-SPI's daemons and whatever the script starts end with
    it, whatever state the run stops in. The daemons' chatter is shown only
    when the run fails."""
    tmp = tempfile.mkdtemp(prefix=prefix)
    session = None

    def stop(*_):
        raise SystemExit(143)

    signal.signal(signal.SIGTERM, stop)
    try:
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "DBUS_", "AT_SPI", "WAYLAND", "XDG_"))}
        env.update(HOME=tmp, XDG_RUNTIME_DIR=os.path.join(tmp, "runtime"),
                   XDG_CONFIG_HOME=os.path.join(tmp, "config"), XDG_DATA_HOME=os.path.join(tmp, "data"),
                   XDG_CACHE_HOME=os.path.join(tmp, "cache"), LC_ALL="C.UTF-8")
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        session_log = os.path.join(tmp, "session.log")
        with open(session_log, "w") as chatter:
            session = subprocess.Popen(
                ["dbus-run-session", "--", python_with_pyatspi(), os.path.abspath(script), "--inner", *args, tmp],
                env=env, stderr=chatter, start_new_session=True)
        try:
            status = session.wait(timeout=seconds + 15)
        except subprocess.TimeoutExpired:
            say("FAIL: no result within", seconds + 15, "s")
            status = 1
        if status != 0:
            with open(session_log, errors="replace") as f:
                sys.stdout.write("".join("    " + line for line in f.readlines()[-40:]))
        return status
    finally:
        if session:
            for sig in (signal.SIGTERM, signal.SIGKILL):
                try:
                    os.killpg(session.pid, sig)
                except ProcessLookupError:
                    break
                try:
                    session.wait(timeout=5)
                    time.sleep(0.2)  # the group's other members handle their SIGTERM
                except subprocess.TimeoutExpired:
                    pass
        shutil.rmtree(tmp, ignore_errors=True)


def poll(seconds, deadline, process, check, what):
    """Calls check every 50 ms until it answers something true, failing when
    the program ends first or the time (and the whole run's deadline) is up."""
    end = min(time.monotonic() + seconds, deadline)
    while True:
        found = check()
        if found:
            return found
        if process and process.poll() is not None:
            raise Failure(f"the program ended (status {process.returncode}) while waiting for {what}")
        if time.monotonic() > end:
            raise Failure(f"no {what} within {seconds} s")
        time.sleep(0.05)


def press(node):
    """Presses an accessible object through its "press" action, as a screen reader does."""
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() == "press":
            action.doAction(i)
            return
    raise Failure(f"{node.name!r} has no press action")
