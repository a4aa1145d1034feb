#!/bin/bash
# SPDX-License-Identifier: MIT
# scripts/with_xvfb.sh, which starts the private X server of every test,
# benchmark and screenshot: the server answers the command's first client,
# does not reset between clients and lets in only the command's; two run at
# once on two displays; the command's status and input pass through; and
# however it ends (its status, killed, a signal to the starter, children
# left behind, a server that will not start) the server goes and so do its
# files. Exits 77 (skipped) when a tool it needs is missing.

set -u -o pipefail

starter=$(cd "$(dirname "$0")/../.." && pwd)/scripts/with_xvfb.sh
for tool in Xvfb xdpyinfo xprop xdotool pgrep setsid timeout; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "xvfb_starter: $tool is not installed; skipping (scripts/setup.sh --test installs it)"
        exit 77
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zanfiro-xvfb-test.XXXXXX")
# The starter's files go here, so that what it leaves behind shows.
export TMPDIR=$work/tmp
mkdir "$TMPDIR"
cleanup() {
    # Whatever a failed check left running.
    local note server command
    for note in "$work"/note.*; do
        read -r _ server _ command <"$note" || continue
        kill "$server" "$command" 2>/dev/null
    done
    [ -s "$work/daemon" ] && kill "$(cat "$work/daemon")" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

failures=0
fail() { printf 'xvfb_starter: FAIL: %s\n' "$*" >&2; failures=$((failures + 1)); }
# Says a group of checks passed, unless one failed since the last group.
checked=0
pass() {
    [ "$failures" -eq "$checked" ] && printf 'xvfb_starter:   ok: %s\n' "$*"
    checked=$failures
}

# Run in every command: its display, its server's pid (the starter's other
# child), the directory of its files and its own pid, into the file $NOTE.
# shellcheck disable=SC2016  # expanded by the command's shell
note='echo "$DISPLAY $(pgrep -P "$PPID" -x Xvfb) ${XAUTHORITY%/*} $$" >"$NOTE"'

# After a starter has ended: its server is gone, and so are its files.
gone() {
    local display pid dir
    read -r display pid dir <"$work/note.$1" || { fail "$1: the command noted nothing"; return; }
    [ -n "$pid" ] || fail "$1: no Xvfb was the starter's child on $display"
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        fail "$1: the server $pid outlives its starter"
    fi
    [ -e "$dir" ] && fail "$1: $dir is left behind"
    if [ -n "$(ls -A "$TMPDIR")" ]; then
        fail "$1: left in TMPDIR: $(ls -A "$TMPDIR")"
        rm -rf "${TMPDIR:?}"/*
    fi
}

# Each command's status is the starter's, and the server goes whatever it was.
while IFS='|' read -r want what command; do
    status=0
    NOTE=$work/note.status-$want "$starter" sh -c "$note; $command" || status=$?
    [ "$status" -eq "$want" ] || fail "$what: status $status, not $want"
    gone "status-$want"
    pass "$what: status $want, server gone"
done <<'EOF'
0|a command that succeeds|exit 0
3|a command's own status|exit 3
77|a command that skips|exit 77
137|a command killed outright|kill -KILL $$
130|a command interrupted (SIGINT not ignored, as a background job's is)|kill -INT $$; exit 9
131|a command sent SIGQUIT (not ignored either)|kill -QUIT $$; exit 9
127|a command that is not there|exec /nonexistent/command
EOF

# The first client gets in at once (the server's socket appears a good part of
# its start-up after it is spawned); the screen is the size asked for; a
# client gone does not reset the server (a root property stays); a client
# without the command's cookie is refused.
out=$(NOTE=$work/note.server "$starter" --screen 320x240x16 --dpi 96 sh -c '
    xdpyinfo | grep -E "dimensions|resolution|depth of root"
    '"$note"'
    xprop -root -f ZANFIRO_MARK 8s -set ZANFIRO_MARK kept
    xprop -root ZANFIRO_MARK
    XAUTHORITY=/dev/null xdpyinfo >/dev/null 2>&1 && echo "let in without the cookie"' 2>&1)
if ! grep -q 'dimensions: *320x240 pixels' <<<"$out" || ! grep -q 'resolution: *96x' <<<"$out" ||
    ! grep -q 'depth of root window: *16 planes' <<<"$out"; then
    fail "the first client did not see a 320x240x16 screen at 96 dpi: $out"
fi
grep -q 'ZANFIRO_MARK(STRING) = "kept"' <<<"$out" ||
    fail "a property set by the last client is gone: the server reset ($out)"
grep -q 'let in without the cookie' <<<"$out" && fail "a client without the cookie got in"
gone server
pass "the first client gets in, no reset between clients, no entry without the cookie"

# Its input passes through to the command.
out=$(echo through | NOTE=$work/note.input "$starter" sh -c "$note; cat")
[ "$out" = through ] || fail "the command read '$out', not what the starter was given"
gone input
pass "input reaches the command"

# Two at once, each running until it has seen the other start.
# shellcheck disable=SC2016  # expanded by the command's shell
together='touch "$UP"; tries=0
    until [ -e "$OTHER_UP" ] || [ $tries -ge 400 ]; do sleep 0.05; tries=$((tries + 1)); done
    [ -e "$OTHER_UP" ] && xdpyinfo >/dev/null'
NOTE=$work/note.one UP=$work/up.one OTHER_UP=$work/up.two "$starter" sh -c "$note; $together" &
one=$!
NOTE=$work/note.two UP=$work/up.two OTHER_UP=$work/up.one "$starter" sh -c "$note; $together" &
two=$!
status_one=0 status_two=0
wait "$one" || status_one=$?
wait "$two" || status_two=$?
[ "$status_one$status_two" = 00 ] || fail "two at once: statuses $status_one and $status_two, not both 0"
read -r display_one _ <"$work/note.one"
read -r display_two _ <"$work/note.two"
[ "$display_one" != "$display_two" ] || fail "two at once: both on $display_one"
gone one
gone two
pass "two at once: $display_one and $display_two, both gone after"

# A TERM to the starter goes on to the command, whose status it then ends with.
# shellcheck disable=SC2016  # expanded by the command's shell
NOTE=$work/note.term MARK=$work/term UP=$work/up.term "$starter" sh -c "$note"'
    trap "echo passed on >\"$MARK\"; exit 5" TERM
    touch "$UP"
    while :; do sleep 0.05; done' &
starter_pid=$!
tries=0
until [ -e "$work/up.term" ] || [ $tries -ge 400 ]; do sleep 0.05; tries=$((tries + 1)); done
kill -TERM "$starter_pid"
tries=0
while kill -0 "$starter_pid" 2>/dev/null && [ $tries -lt 200 ]; do sleep 0.05; tries=$((tries + 1)); done
if kill -0 "$starter_pid" 2>/dev/null; then
    fail "the starter still runs 10 s after a TERM"
    read -r _ _ _ command <"$work/note.term"
    kill -KILL "$command"
fi
status=0
wait "$starter_pid" || status=$?
[ -s "$work/term" ] || fail "a TERM to the starter did not reach the command"
[ "$status" -eq 5 ] || fail "after a TERM the starter's status is $status, not the command's 5"
gone term
pass "a TERM to the starter reaches the command; its status 5 passes through"

# A command that leaves a child holding the display: the starter does not wait
# for it, the server goes, and with it the child's connection.
status=0
# shellcheck disable=SC2016  # expanded by the command's shell
NOTE=$work/note.daemon DAEMON=$work/daemon timeout 60 "$starter" sh -c "$note"'
    setsid xdotool search --sync --name "no such window" >/dev/null 2>&1 &
    echo $! >"$DAEMON"' || status=$?
[ "$status" -eq 0 ] || fail "a command leaving a child running: status $status (124: the starter waited for the child)"
gone daemon
tries=0
while kill -0 "$(cat "$work/daemon")" 2>/dev/null && [ $tries -lt 200 ]; do sleep 0.05; tries=$((tries + 1)); done
kill -0 "$(cat "$work/daemon")" 2>/dev/null && fail "the child left behind still runs, 10 s after its display went"
pass "a child left running: the starter ends, the server and the child go"

# A server that cannot start: a message, status 1, nothing left.
out=$("$starter" --screen nonsense true 2>&1)
status=$?
if [ "$status" -ne 1 ] || ! grep -q 'Xvfb did not start' <<<"$out"; then
    fail "a server that cannot start: status $status, said: $out"
fi
[ -z "$(ls -A "$TMPDIR")" ] || fail "a server that cannot start left: $(ls -A "$TMPDIR")"
pass "a server that cannot start: status 1, it says so"

# No Xvfb at all: skipped, as ctest counts 77.
status=0
env PATH="$work/nothing" "$BASH" "$starter" true 2>/dev/null || status=$?
[ "$status" -eq 77 ] || fail "without Xvfb the status is $status, not 77"
pass "without Xvfb: 77"

[ "$failures" -eq 0 ] || { echo "xvfb_starter: $failures check(s) failed" >&2; exit 1; }
echo "xvfb_starter: all checks passed"
