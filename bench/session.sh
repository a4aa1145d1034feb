# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the Linux start-up benchmarks. What they share: the program's own
# environment (isolated DIR CMD...: no scaling or accessibility settings of
# the caller, its runtime folder and home in DIR), the medians and quartiles
# of a column of runs, and what a desktop session has running before any
# program starts, its bus (as dbus-run-session starts it) and the
# accessibility bus's launcher (as its autostart entry runs it, with
# --launch-immediately). start_session DIR starts both, their logs in DIR, and
# exports DBUS_SESSION_BUS_ADDRESS; stop_session ends them. The caller's EXIT
# trap must call stop_session. Messages start with $session_caller.
session_launcher=/usr/libexec/at-spi-bus-launcher
session_bus_pid=""
session_launcher_pid=""

# Whether the tools are there; says which is missing.
session_tools() {
    local tool
    for tool in dbus-daemon dbus-send; do
        command -v "$tool" >/dev/null 2>&1 || { echo "${session_caller:-bench}: $tool is not installed" >&2; return 1; }
    done
    [ -x "$session_launcher" ] || { echo "${session_caller:-bench}: $session_launcher is not installed (at-spi2-core)" >&2; return 1; }
}

start_session() {
    local dir=$1 address=$1/bus.address
    dbus-daemon --session --nofork --print-address=3 3>"$address" >"$dir/bus.log" 2>&1 &
    session_bus_pid=$!
    for _ in $(seq 200); do
        [ -s "$address" ] && break
        sleep 0.05
    done
    [ -s "$address" ] || { echo "${session_caller:-bench}: the session bus did not start" >&2; cat "$dir/bus.log" >&2; exit 1; }
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$address")
    export DBUS_SESSION_BUS_ADDRESS
    "$session_launcher" --launch-immediately >"$dir/launcher.log" 2>&1 &
    session_launcher_pid=$!
    # Up once it answers on its name with the accessibility bus's address.
    for _ in $(seq 200); do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
            2>/dev/null | grep -q 'unix:' && return 0
        sleep 0.05
    done
    echo "${session_caller:-bench}: the accessibility bus did not start" >&2
    cat "$dir/launcher.log" >&2
    exit 1
}

# The launcher's own bus daemon is its child: end it by its id as well.
stop_session() {
    local children=""
    if [ -n "$session_launcher_pid" ]; then
        children=$(cat "/proc/$session_launcher_pid/task/$session_launcher_pid/children" 2>/dev/null)
        # shellcheck disable=SC2086  # one id a word
        kill "$session_launcher_pid" $children 2>/dev/null
        wait "$session_launcher_pid" 2>/dev/null
    fi
    [ -n "$session_bus_pid" ] && kill "$session_bus_pid" 2>/dev/null && wait "$session_bus_pid" 2>/dev/null
    session_launcher_pid=""
    session_bus_pid=""
    unset DBUS_SESSION_BUS_ADDRESS
}

# Runs CMD as the benchmarks run a program: on X11, with none of the caller's
# scaling or accessibility settings, its runtime folder and home in DIR.
isolated() {
    local dir=$1
    shift
    env -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_ENABLE_HIGHDPI_SCALING -u WAYLAND_DISPLAY \
        -u QT_LINUX_ACCESSIBILITY_ALWAYS_ON -u QT_ACCESSIBILITY \
        QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$dir/runtime" HOME="$dir/home" LC_ALL=C.UTF-8 "$@"
}

# The median of column FIELD of FILE.
median() {
    cut -d' ' -f"$2" "$1" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# The value below which a quarter (q = 1) or three quarters (q = 3) of the runs lie.
quartile() {
    cut -d' ' -f"$2" "$1" | sort -g | awk -v q="$3" '{ v[NR] = $1 } END { i = q * (NR - 1) / 4 + 1; f = int(i); print v[f] + (i - f) * (v[f + 1 < NR ? f + 1 : NR] - v[f]) }'
}
