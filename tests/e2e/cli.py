#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The built program's command line, run with no display at all: --help,
--version and mistakes must answer without a window system, and a start
without a display must say so in one line rather than abort.

    cli.py PROGRAM
    cli.py PROGRAM.exe EMULATOR     the Windows program, through Wine

Windows takes no options of a window system, and a start with no display
must end with status 1 and the error, never wait for a window.
"""

import os
import subprocess
import sys
import tempfile

# No X server listens there: a display that refuses.
REFUSING = ":59999"
NEEDS = "serve una sessione grafica"
RUNS = "runs"  # the status of a program still running when the row gives up on it
RUN_SECONDS = 3  # a display failure ends the program well within this

# Arguments, extra environment, then what stdout starts with (None: must be
# empty), what stderr contains (None: must be empty; else one line), and the
# exit status.
CASES = [
    (["--version"], {}, "Zanfiro 1.00\n", None, 0),
    (["--help"], {}, "Uso: zanfiro [OPZIONE...]\n", None, 0),
    (["-h"], {}, "Uso: zanfiro [OPZIONE...]\n", None, 0),
    (["-platform", "offscreen", "--version"], {}, "Zanfiro 1.00\n", None, 0),
    (["--style=fusion", "--help"], {}, "Uso: zanfiro", None, 0),
    (["--bogus"], {}, None, "--bogus", 2),
    (["gioco.sav"], {}, None, "gioco.sav", 2),
    (["-platform"], {}, None, "-platform", 2),
    # Started with no display: one line naming what is missing, status 1.
    ([], {}, None, f"{NEEDS} (né DISPLAY né WAYLAND_DISPLAY sono impostate)", 1),
    ([], {"QT_QPA_PLATFORM": "xcb", "WAYLAND_DISPLAY": "wayland-zanfiro-none"}, None,
     f"{NEEDS} (DISPLAY non è impostata)", 1),
    ([], {"DISPLAY": REFUSING}, None, f"{NEEDS} (il display {REFUSING} rifiuta la connessione)", 1),
    (["-display", REFUSING], {}, None, f"{NEEDS} (il display {REFUSING} rifiuta la connessione)", 1),
    (["-platform", "xcb"], {}, None, f"{NEEDS} (né DISPLAY né WAYLAND_DISPLAY sono impostate)", 1),
    # Platforms that need no display still start.
    (["-platform", "offscreen"], {}, None, None, RUNS),
    ([], {"QT_QPA_PLATFORM": "offscreen"}, None, None, RUNS),
]

WINDOWS_CASES = [
    (["--version"], {}, "Zanfiro 1.00\n", None, 0),
    (["--help"], {}, "Uso: Zanfiro [OPZIONE...]\n", None, 0),
    (["-h"], {}, "Uso: Zanfiro [OPZIONE...]\n", None, 0),
    (["--bogus"], {}, None, "--bogus", 2),
    (["gioco.sav"], {}, None, "gioco.sav", 2),
    (["-platform", "offscreen"], {}, None, "-platform", 2),
    # The system's reason comes with the error: what CreateWindowEx said.
    ([], {}, None, "Errore di run-time '7': Memoria esaurita (CreateWindowEx: ", 1),
]


def run(command, args, env, seconds):
    try:
        done = subprocess.run([*command, *args], env=env, capture_output=True, text=True, timeout=seconds)
        # Wine's console ends lines with CRLF.
        return done.returncode, done.stdout.replace("\r\n", "\n"), done.stderr.replace("\r\n", "\n")
    except subprocess.TimeoutExpired as e:
        def text(b):
            return b.decode() if isinstance(b, bytes) else (b or "")
        return RUNS, text(e.stdout), text(e.stderr)


def main():
    program = sys.argv[1]
    emulator = sys.argv[2:3]
    cases = WINDOWS_CASES if emulator else CASES
    # Wine takes a while to start a program; every Windows row ends by itself.
    seconds = 60 if emulator else RUN_SECONDS
    base = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE")}
    base["LC_ALL"] = "C.UTF-8"
    failures = []
    with tempfile.TemporaryDirectory() as runtime_dir:
        os.chmod(runtime_dir, 0o700)
        base["XDG_RUNTIME_DIR"] = runtime_dir
        for args, extra, out, err, status in cases:
            got_status, stdout, stderr = run([*emulator, program], args, {**base, **extra}, seconds)
            got = f"status {got_status}, stdout {stdout!r}, stderr {stderr!r}"
            ok = got_status == status
            ok &= stdout.startswith(out) if out is not None else stdout == ""
            if err is None:
                ok &= stderr == ""
            else:
                # One line, naming the argument or what is missing.
                ok &= err in stderr and stderr.count("\n") == 1 and stderr.endswith("\n")
            what = f"{args} {extra}" if extra else str(args)
            print("ok  " if ok else "FAIL", what, "->", got if not ok else f"status {got_status}")
            if not ok:
                failures.append(args)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
