#!/bin/bash
# SPDX-License-Identifier: MIT
# How much slower and bigger Zanfiro starts than a bare Qt Widgets window.
#
#   bench/startup.sh [-n RUNS] [-c nobus|desktop|both] [ZANFIRO BASELINE]
#
# Defaults: build/ci/zanfiro and build/ci/bench/baseline (the ci preset,
# which scripts/test.sh builds, has the benchmarks on), 15 runs each, both cases:
#   nobus    no session bus: Qt's accessibility bridge has libdbus launch one
#            (dbus-launch, then found again on the display by later runs);
#   desktop  as a desktop starts a program: inside a running session bus
#            with the accessibility bus up (at-spi-bus-launcher
#            --launch-immediately, as its autostart entry runs it) and no
#            screen reader, so the programs ask and leave accessibility off.
# Each case has its own XDG_RUNTIME_DIR and HOME. In a private Xvfb the two
# programs take turns, run by run, so that a busy machine hurts both alike.
# Each run times, from just before the process starts: its main window being
# mapped (MapNotify on the root), first painted (its corner no longer the
# black of the root behind it) and showing its final picture (its whole image
# unchanged for 300 ms after its last change); then reads Rss and Pss from
# /proc/PID/smaps_rollup and, once it is ended, the CPU time all its threads
# used, ended ones too, which a busy machine changes least. Prints the medians, the ratios Zanfiro / baseline,
# and the quartiles of the final picture's times.

set -u -o pipefail
# Figures are read (sort -g, awk) and printed (printf) with a decimal point:
# in a locale with a decimal comma they would come out cut to whole numbers.
export LC_ALL=C.UTF-8
here=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/xvfb.sh
. "$here/bench/xvfb.sh"
# shellcheck source=bench/session.sh
. "$here/bench/session.sh"
session_caller=startup

runs=15
cases="nobus desktop"
while [ $# -gt 0 ]; do
    case $1 in
        -n) runs=${2:?-n needs a number}; shift 2 ;;
        -c)
            case ${2:-} in
                nobus|desktop) cases=$2 ;;
                both) cases="nobus desktop" ;;
                *) echo "startup: -c takes nobus, desktop or both" >&2; exit 2 ;;
            esac
            shift 2 ;;
        *) break ;;
    esac
done
zanfiro=${1:-$here/build/ci/zanfiro}
baseline=${2:-$here/build/ci/bench/baseline}

for tool in Xvfb python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "startup: $tool is not installed" >&2; exit 2; }
done
session_tools || exit 2
for p in "$zanfiro" "$baseline"; do
    [ -x "$p" ] || { echo "startup: no program at $p (build with -DZANFIRO_BENCHMARKS=ON)" >&2; exit 2; }
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/zanfiro-startup.XXXXXX")
cleanup() {
    stop_session
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

unset DBUS_SESSION_BUS_ADDRESS

measure() {
    isolated "$tmp/$case" python3 "$here/bench/measure_start.py" --final 300 "$1"
}

row() {
    local label=$1 field=$2 scale=$3 z b
    z=$(median "$tmp/$case/zanfiro" "$field")
    b=$(median "$tmp/$case/baseline" "$field")
    awk -v l="$label" -v z="$z" -v b="$b" -v s="$scale" 'BEGIN { printf "%-22s %10.1f %10.1f %8.2f\n", l, z / s, b / s, z / b }'
}

echo "startup: $runs runs each on $DISPLAY, $(nproc) CPU(s), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "startup: zanfiro  = $zanfiro"
echo "startup: baseline = $baseline"
for case in $cases; do
    mkdir -p -m 700 "$tmp/$case/runtime" "$tmp/$case/home"
    echo
    if [ "$case" = desktop ]; then
        start_session "$tmp/$case"
        echo "startup: desktop: session bus and accessibility bus up, no screen reader"
    else
        echo "startup: nobus: no session bus"
    fi
    # One unrecorded run each fills the page cache and the font cache (and
    # without a bus, launches the one later runs find).
    measure "$zanfiro" >/dev/null || exit 1
    measure "$baseline" >/dev/null || exit 1

    : >"$tmp/$case/zanfiro"
    : >"$tmp/$case/baseline"
    printf '%4s  %-8s %9s %9s %9s %8s %8s %8s\n' run program mapped_ms first_ms final_ms rss_kb pss_kb cpu_ms
    for i in $(seq "$runs"); do
        # Who goes first changes every run.
        if [ $((i % 2)) -eq 1 ]; then order="zanfiro baseline"; else order="baseline zanfiro"; fi
        for name in $order; do
            if [ "$name" = zanfiro ]; then program=$zanfiro; else program=$baseline; fi
            # Stored as mapped, first paint, final picture, RSS, PSS, CPU.
            line=$(measure "$program" | awk '{ print $1, $6, $2, $3, $4, $5 }') ||
                { echo "startup: run $i of $name failed" >&2; exit 1; }
            echo "$line" >>"$tmp/$case/$name"
            # shellcheck disable=SC2086
            printf '%4d  %-8s %9.1f %9.1f %9.1f %8d %8d %8.1f\n' "$i" "$name" $line
        done
    done

    echo
    echo "startup: $case, load $(cut -d' ' -f1-3 /proc/loadavg)"
    printf '%-22s %10s %10s %8s\n' "median of $runs" Zanfiro baseline ratio
    row "mapped (ms)" 1 1
    row "first paint (ms)" 2 1
    row "final picture (ms)" 3 1
    row "RSS (MiB)" 4 1024
    row "PSS (MiB)" 5 1024
    row "CPU (ms)" 6 1
    for name in zanfiro baseline; do
        printf '%-22s %10.1f %10.1f\n' "final, $name Q1 Q3" \
            "$(quartile "$tmp/$case/$name" 3 1)" "$(quartile "$tmp/$case/$name" 3 3)"
    done
    [ "$case" = desktop ] && stop_session
done
