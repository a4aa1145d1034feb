#!/bin/sh
# SPDX-License-Identifier: MIT
# The Wine prefix the Windows build's tests run in.
#   wineprefix.sh create PREFIX   a fresh prefix, its server left running
#   wineprefix.sh stop PREFIX     ends the prefix's server
set -eu
action=${1:?usage: wineprefix.sh create|stop PREFIX}
WINEPREFIX=${2:?usage: wineprefix.sh create|stop PREFIX}
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Nothing here needs a display; without one Wine makes no windows.
unset DISPLAY WAYLAND_DISPLAY

case "$action" in
create)
    command -v wine >/dev/null 2>&1 || { echo "wineprefix: wine is not installed (scripts/setup.sh --test)" >&2; exit 1; }
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot -i
    # Without a window manager, a managed window stalls about 2 s on every
    # close and gets no frame: let Wine draw the frames itself.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f
    # The registry reaches the disk when the server ends.
    wineserver -w
    echo "wineprefix: ready at $WINEPREFIX"
    ;;
stop)
    wineserver -k 2>/dev/null || true
    ;;
*)
    echo "wineprefix: unknown action '$action'" >&2
    exit 2
    ;;
esac
