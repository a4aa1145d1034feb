#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a command in a private Xvfb (scripts/with_xvfb.sh), which ends with
# it: Wine makes windows only on a display. Exits 77 (skipped) without Xvfb.
#   with_display.sh COMMAND [ARGS...]
# A Wine prefix's server keeps the desktop of the display its first program
# had (none, for a command-line test): with WINEPREFIX set, this waits for
# that server to end, so that the desktop is made on this display.
set -u
[ -n "${WINEPREFIX:-}" ] && command -v wineserver >/dev/null 2>&1 && wineserver -w
exec "$(dirname "$0")/../../scripts/with_xvfb.sh" --screen 1024x768x24 "$@"
