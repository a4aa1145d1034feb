#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a command with DISPLAY set to a private Xvfb, which ends with it: Wine
# makes windows only on a display. Exits 77 (skipped) without Xvfb.
#   with_display.sh COMMAND [ARGS...]
# A Wine prefix's server keeps the desktop of the display its first program
# had (none, for a command-line test): with WINEPREFIX set, this waits for
# that server to end, so that the desktop is made on this display.
set -u
[ -n "${WINEPREFIX:-}" ] && command -v wineserver >/dev/null 2>&1 && wineserver -w
command -v Xvfb >/dev/null 2>&1 || { echo "with_display: Xvfb is not installed; skipping"; exit 77; }
fifo=$(mktemp -u) && mkfifo "$fifo" || exit 1
# -noreset: a reset when the last client leaves would drop one still connecting.
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -f "$fifo"' EXIT
read -r display <"$fifo" || { echo "with_display: Xvfb did not start" >&2; exit 1; }
DISPLAY=:$display "$@"
