#!/bin/bash
# SPDX-License-Identifier: MIT
# Runs a command in a private Xvfb, which ends with it: every test, benchmark
# and screenshot that needs a display starts its server here.
#
#   scripts/with_xvfb.sh [--screen WxHxD] [--dpi N] [--] COMMAND [ARGS...]
#
# --screen defaults to 1280x1024x24; without --dpi the server's own (100).
# The command gets DISPLAY, XAUTHORITY and ZANFIRO_XVFB_FOR_PID, its own
# process id: a script that runs itself again under this one can tell that
# the display was made for it and not for some process above it.
# The exit status is the command's; 77 (ctest's skip) when Xvfb is not
# installed, 1 when it does not start. However this ends, by the command's
# end or by a signal (passed on to the command), the server is killed and its
# files removed. What the command leaves running loses its display.
#
# The server:
#   -displayfd  it takes a free display and writes its number once it serves
#               clients (just before its main loop): no number guessed, no sleep.
#   -noreset    by default it resets when its last client leaves, and drops a
#               client still connecting, as when one xdotool call ends just as
#               the program connects.
#   -auth       a cookie of its own, for the command alone (see below).
#   -nolisten tcp  nothing from the network.
# With -displayfd the server makes no lock file: a display is free when its
# abstract socket can be bound, and a chroot beside the host shares those
# names though not /tmp. So the server keeps that socket (never -nolisten
# local): then no two servers in the two namespaces take the same display,
# and clients, which try the abstract socket first, reach the right one. A
# server over there listening on its file socket alone can still take the
# same number; its clients would then reach this one, and the cookie turns
# them away.

set -u

usage() {
    echo "usage: with_xvfb.sh [--screen WxHxD] [--dpi N] [--] COMMAND [ARGS...]" >&2
    exit 2
}

screen=1280x1024x24
server_args=()
while [ $# -gt 0 ]; do
    case $1 in
        --screen) [ $# -ge 2 ] || usage; screen=$2; shift 2 ;;
        --dpi) [ $# -ge 2 ] || usage; server_args+=(-dpi "$2"); shift 2 ;;
        --) shift; break ;;
        -*) usage ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || usage

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "with_xvfb: Xvfb is not installed; skipping (scripts/setup.sh --test installs it)" >&2
    exit 77
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/zanfiro-xvfb.XXXXXX") || exit 1
xvfb=""
# shellcheck disable=SC2317  # run by the EXIT trap
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
    fi
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# One Xauthority entry: FamilyWild with no address and no display number, so
# good for whichever display the server takes; then 16 random bytes.
printf '\377\377\000\000\000\000\000\022MIT-MAGIC-COOKIE-1\000\020' >"$dir/auth" &&
    head -c 16 /dev/urandom >>"$dir/auth" && mkfifo "$dir/display" || exit 1

Xvfb -displayfd 3 -noreset -auth "$dir/auth" -nolisten tcp -screen 0 "$screen" "${server_args[@]}" \
    3>"$dir/display" </dev/null >"$dir/log" 2>&1 &
xvfb=$!
# The number, or the end of the pipe when the server gave up.
number=""
read -r -t 30 number <"$dir/display"
if ! [[ $number =~ ^[0-9]+$ ]]; then
    echo "with_xvfb: Xvfb did not start; the end of what it said:" >&2
    tail -n 5 "$dir/log" | sed 's/^/    /' >&2
    exit 1
fi
export DISPLAY=:$number XAUTHORITY=$dir/auth

# In the background, so that a signal here is handled at once. Run by a
# subshell's exec, the command does not keep the SIGINT and SIGQUIT that bash
# ignores in a background job; its input is this script's, not /dev/null.
(ZANFIRO_XVFB_FOR_PID=$BASHPID exec "$@") <&0 &
command=$!
# HUP and TERM go on to the command; a terminal's SIGINT reaches it already,
# being sent to the whole process group. Its end ends this script.
interrupted=false
trap 'interrupted=true; kill -HUP "$command" 2>/dev/null' HUP
trap 'interrupted=true; kill -TERM "$command" 2>/dev/null' TERM
trap 'interrupted=true' INT
while :; do
    interrupted=false
    wait "$command" 2>/dev/null  # no note of a signal that ended it: the status says
    status=$?
    "$interrupted" || break
done
exit "$status"
