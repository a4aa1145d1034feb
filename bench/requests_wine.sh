#!/bin/bash
# SPDX-License-Identifier: MIT
# How many requests Zanfiro.exe and a bare Win32 window make of the Wine
# server on their way to an idle loop: a count that does not change from run
# to run, where start-up times under Wine swing by a twentieth. Each request
# is a round trip to another process, which on a virtual machine is most of a
# small program's start.
#
#   bench/requests_wine.sh [ZANFIRO_EXE BASELINE_EXE]
#
# Defaults as bench/startup_wine.sh. The server traces the requests of the
# program's main thread (WINEDEBUG=+server) for one start each, after two
# unrecorded starts that warm the server and the caches; the program is then
# idle, and what it asked for until then is counted.

set -u -o pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/xvfb.sh
. "$here/bench/xvfb.sh"
zanfiro=${1:-$here/build/windows/Zanfiro.exe}
baseline=${2:-$here/build/windows/bench/baseline.exe}

for p in "$zanfiro" "$baseline"; do
    [ -f "$p" ] || { echo "requests: no program at $p (build with -DZANFIRO_BENCHMARKS=ON)" >&2; exit 2; }
done

# The server writes its trace to its own stderr, kept in $tmp/trace.
# shellcheck source=bench/wine_session.sh
. "$here/bench/wine_session.sh"
start_wine_session requests trace

# One start of a program, ended once it has long been idle. Its stderr goes
# to a file: with it on /dev/null, Wine asks the server for no trace.
start() {
    WINEDEBUG=${2:--all} wine "$1" >/dev/null 2>"$tmp/stderr" &
    local pid=$!
    sleep 2
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

for program in "$zanfiro" "$baseline" "$zanfiro" "$baseline"; do start "$program"; done

# The requests of the traced process's first thread, whose id the trace's
# first line for it gives; the trace so far belongs to earlier starts.
count() {
    local from thread
    from=$(stat -c %s "$tmp/trace")
    start "$1" +server
    tail -c +"$((from + 1))" "$tmp/trace" >"$tmp/run"
    thread=$(grep -a -m1 ': init_first_thread(' "$tmp/run" | cut -d: -f1)
    [ -n "$thread" ] && grep -a -c "^$thread: [a-z_]*( " "$tmp/run"
}

z=$(count "$zanfiro") || { echo "requests: no trace of $zanfiro" >&2; exit 1; }
b=$(count "$baseline") || { echo "requests: no trace of $baseline" >&2; exit 1; }
printf '%-28s %8s %8s %6s\n' "" Zanfiro baseline ratio
awk -v z="$z" -v b="$b" 'BEGIN { printf "%-28s %8d %8d %6.2f\n", "Wine server requests", z, b, z / b }'
