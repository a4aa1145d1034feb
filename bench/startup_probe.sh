#!/bin/bash
# SPDX-License-Identifier: MIT
# Zanfiro's start against a bare Qt Widgets window, timed the second way: by
# polling the window's image, as an outside observer would, rather than on
# the X server's reports of drawing (bench/startup.sh).
#
#   bench/startup_probe.sh [-n RUNS] [-c nobus|desktop|both] [-i MS] [-s MS] [ZANFIRO BASELINE]
#
# Defaults: build/ci/zanfiro and build/ci/bench/baseline, 15 runs each, both
# cases (nobus and desktop, as in bench/startup.sh), a look every 5 ms (-i;
# 0 reads the window as fast as the X server answers) and a picture final once
# it has held 500 ms (-s). In a private Xvfb the two programs take turns, who
# goes first changing every run. Each run (bench/probe_start.py) times, from
# just before the process starts, its exec, its main window mapped, the first
# painted look and the look that saw the last change, and counts the
# different images seen; it also reads the CPU time all the program's
# threads used (ended ones too), how long they had waited for a CPU by the
# last change, and what the polling cost this script and the X server.
# Prints the medians, the ratios Zanfiro / baseline, the quartiles of the
# final picture's times and the machine's load before and after.

set -u -o pipefail
export LC_ALL=C.UTF-8
here=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/xvfb.sh
. "$here/bench/xvfb.sh"
# shellcheck source=bench/session.sh
. "$here/bench/session.sh"
session_caller=startup_probe

runs=15
cases="nobus desktop"
interval=5
settle=500
while [ $# -gt 0 ]; do
    case $1 in
        -n) runs=${2:?-n needs a number}; shift 2 ;;
        -i) interval=${2:?-i needs milliseconds}; shift 2 ;;
        -s) settle=${2:?-s needs milliseconds}; shift 2 ;;
        -c)
            case ${2:-} in
                nobus|desktop) cases=$2 ;;
                both) cases="nobus desktop" ;;
                *) echo "startup_probe: -c takes nobus, desktop or both" >&2; exit 2 ;;
            esac
            shift 2 ;;
        *) break ;;
    esac
done
zanfiro=${1:-$here/build/ci/zanfiro}
baseline=${2:-$here/build/ci/bench/baseline}

for tool in Xvfb python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "startup_probe: $tool is not installed" >&2; exit 2; }
done
session_tools || exit 2
for p in "$zanfiro" "$baseline"; do
    [ -x "$p" ] || { echo "startup_probe: no program at $p (build with -DZANFIRO_BENCHMARKS=ON)" >&2; exit 2; }
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/zanfiro-probe.XXXXXX")
cleanup() {
    stop_session
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

unset DBUS_SESSION_BUS_ADDRESS

probe() {
    isolated "$tmp/$case" python3 "$here/bench/probe_start.py" --interval "$interval" --settle "$settle" "$1"
}

row() {
    local label=$1 field=$2 z b
    z=$(median "$tmp/$case/zanfiro" "$field")
    b=$(median "$tmp/$case/baseline" "$field")
    awk -v l="$label" -v z="$z" -v b="$b" 'BEGIN { printf "%-22s %10.1f %10.1f %8.2f\n", l, z, b, (b > 0) ? z / b : 0 }'
}

echo "startup_probe: $runs runs each on $DISPLAY, $(nproc) CPU(s), a look every $interval ms, final after $settle ms, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "startup_probe: zanfiro  = $zanfiro"
echo "startup_probe: baseline = $baseline"
summary=""
for case in $cases; do
    mkdir -p -m 700 "$tmp/$case/runtime" "$tmp/$case/home"
    echo
    if [ "$case" = desktop ]; then
        start_session "$tmp/$case"
        echo "startup_probe: desktop: session bus and accessibility bus up, no screen reader"
    else
        echo "startup_probe: nobus: no session bus"
    fi
    # One unrecorded run each fills the page and font caches (and without a
    # bus, launches the one later runs find).
    probe "$zanfiro" >/dev/null || exit 1
    probe "$baseline" >/dev/null || exit 1

    : >"$tmp/$case/zanfiro"
    : >"$tmp/$case/baseline"
    load_before=$(cut -d' ' -f1 /proc/loadavg)
    printf '%4s  %-8s %8s %9s %8s %8s %7s %7s %7s %8s %8s %6s\n' \
        run program exec_ms mapped_ms first_ms final_ms changes cpu_ms runq_ms probe_ms xvfb_ms looks
    for i in $(seq "$runs"); do
        if [ $((i % 2)) -eq 1 ]; then order="zanfiro baseline"; else order="baseline zanfiro"; fi
        for who in $order; do
            if [ "$who" = zanfiro ]; then program=$zanfiro; else program=$baseline; fi
            line=$(probe "$program") || { echo "startup_probe: run $i of $who failed" >&2; exit 1; }
            echo "$line" >>"$tmp/$case/$who"
            # shellcheck disable=SC2086
            printf '%4d  %-8s %8.1f %9.1f %8.1f %8.1f %7d %7.1f %7.1f %8.1f %8.1f %6d\n' "$i" "$who" $line
        done
    done

    echo
    echo "startup_probe: $case, load $load_before before, $(cut -d' ' -f1 /proc/loadavg) after"
    printf '%-22s %10s %10s %8s\n' "median of $runs" Zanfiro baseline ratio
    row "exec (ms)" 1
    row "mapped (ms)" 2
    row "first paint (ms)" 3
    row "final picture (ms)" 4
    row "images seen" 5
    row "CPU (ms)" 6
    row "waiting for CPU (ms)" 7
    row "probe's CPU (ms)" 8
    row "Xvfb's CPU (ms)" 9
    for who in zanfiro baseline; do
        printf '%-22s %10.1f %10.1f\n' "final, $who Q1 Q3" \
            "$(quartile "$tmp/$case/$who" 4 1)" "$(quartile "$tmp/$case/$who" 4 3)"
    done
    summary+=$(printf '\n%-8s final %6.2f  mapped %6.2f  CPU %6.2f' "$case" \
        "$(awk -v z="$(median "$tmp/$case/zanfiro" 4)" -v b="$(median "$tmp/$case/baseline" 4)" 'BEGIN { print z / b }')" \
        "$(awk -v z="$(median "$tmp/$case/zanfiro" 2)" -v b="$(median "$tmp/$case/baseline" 2)" 'BEGIN { print z / b }')" \
        "$(awk -v z="$(median "$tmp/$case/zanfiro" 6)" -v b="$(median "$tmp/$case/baseline" 6)" 'BEGIN { print z / b }')")
    [ "$case" = desktop ] && stop_session
done
echo
echo "startup_probe: ratios Zanfiro / baseline, medians of $runs:$summary"
