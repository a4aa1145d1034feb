# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the Wine benchmarks, already in their private Xvfb (xvfb.sh): one
# wineserver kept up on its display with Wine's desktop process, as on a
# desktop where Wine already runs, in $WINEPREFIX or else a fresh prefix.
# Needs $here.
#
#   start_wine_session NAME [SERVER_LOG]
#
# NAME heads the messages. Sets $tmp, a directory that goes with the session;
# the server's stderr, where a trace asked of it lands, goes to $tmp/SERVER_LOG
# if given. Everything is torn down when the script exits.

start_wine_session() {
    local name=$1 server_log=${2:-} tool
    : "${here:?the sourcing script sets here}"
    for tool in wine wineserver; do
        command -v "$tool" >/dev/null 2>&1 || { echo "$name: $tool is not installed" >&2; exit 2; }
    done
    tmp=$(mktemp -d "${TMPDIR:-/tmp}/zanfiro-$name.XXXXXX")
    keeper_pid=""
    trap stop_wine_session EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM

    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    if [ -z "${WINEPREFIX:-}" ]; then
        echo "$name: making a Wine prefix (10-20 s)"
        sh "$here/tests/win32/wineprefix.sh" create "$tmp/prefix" >"$tmp/prefix.log" 2>&1 ||
            { cat "$tmp/prefix.log" >&2; exit 1; }
        export WINEPREFIX=$tmp/prefix
    fi

    # The server and the desktop must start on this display. Wine's desktop
    # process ends with the last program: a console waiting on its input keeps it.
    wineserver -k 2>/dev/null
    wineserver -w
    if [ -n "$server_log" ]; then
        wineserver -p 2>"$tmp/$server_log"
    else
        wineserver -p
    fi
    mkfifo "$tmp/keep"
    wine cmd <"$tmp/keep" >/dev/null 2>&1 &
    keeper_pid=$!
    exec 4>"$tmp/keep"
}

stop_wine_session() {
    [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
    # Its input closed, the console ends.
    if [ -n "$keeper_pid" ]; then
        exec 4>&-
        wait "$keeper_pid" 2>/dev/null
    fi
    rm -rf "$tmp"
}
