#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The built program's command line, run with no display at all: --help,
--version and mistakes must answer without a window system.

    cli.py PROGRAM
    cli.py PROGRAM.exe EMULATOR     the Windows program, through Wine

Windows takes no options of a window system, and a start with no display
must end with status 1 and the error, never wait for a window.
"""

import os
import subprocess
import sys

# Arguments, then what stdout starts with (None: must be empty), what stderr
# contains (None: must be empty), and the exit status.
CASES = [
    (["--version"], "Zanfiro 1.00\n", None, 0),
    (["--help"], "Uso: zanfiro [OPZIONE...]\n", None, 0),
    (["-h"], "Uso: zanfiro [OPZIONE...]\n", None, 0),
    (["-platform", "offscreen", "--version"], "Zanfiro 1.00\n", None, 0),
    (["--style=fusion", "--help"], "Uso: zanfiro", None, 0),
    (["--bogus"], None, "--bogus", 2),
    (["gioco.sav"], None, "gioco.sav", 2),
    (["-platform"], None, "-platform", 2),
]

WINDOWS_CASES = [
    (["--version"], "Zanfiro 1.00\n", None, 0),
    (["--help"], "Uso: Zanfiro [OPZIONE...]\n", None, 0),
    (["-h"], "Uso: Zanfiro [OPZIONE...]\n", None, 0),
    (["--bogus"], None, "--bogus", 2),
    (["gioco.sav"], None, "gioco.sav", 2),
    (["-platform", "offscreen"], None, "-platform", 2),
    ([], None, "Errore di run-time", 1),
]


def main():
    program = sys.argv[1]
    emulator = sys.argv[2:3]
    cases = WINDOWS_CASES if emulator else CASES
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env["LC_ALL"] = "C.UTF-8"
    failures = []
    for args, out, err, status in cases:
        done = subprocess.run([*emulator, program, *args], env=env, capture_output=True, text=True, timeout=30)
        # Wine's console ends lines with CRLF.
        done.stdout, done.stderr = done.stdout.replace("\r\n", "\n"), done.stderr.replace("\r\n", "\n")
        got = f"status {done.returncode}, stdout {done.stdout!r}, stderr {done.stderr!r}"
        ok = done.returncode == status
        ok &= done.stdout.startswith(out) if out is not None else done.stdout == ""
        if err is None:
            ok &= done.stderr == ""
        else:
            # One line, naming the argument.
            ok &= err in done.stderr and done.stderr.count("\n") == 1 and done.stderr.endswith("\n")
        print("ok  " if ok else "FAIL", args, "->", got if not ok else f"status {done.returncode}")
        if not ok:
            failures.append(args)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
