#!/bin/bash
# SPDX-License-Identifier: MIT
# How much slower and bigger Zanfiro starts than a bare Qt Widgets window.
#
#   bench/startup.sh [-n RUNS] [ZANFIRO BASELINE]
#
# Defaults: build/release/zanfiro and build/release/bench/baseline (configure
# with -DZANFIRO_BENCHMARKS=ON), 15 runs each. In a private Xvfb the two
# programs take turns, run by run, so that a busy machine hurts both alike.
# Each run times, from just before the process starts: its main window being
# mapped (MapNotify on the root) and painted (its corner no longer the black
# of the root behind it), then reads Rss and Pss from /proc/PID/smaps_rollup.
# Prints the medians and the ratios Zanfiro / baseline.

set -u -o pipefail

runs=15
if [ "${1:-}" = "-n" ]; then
    runs=${2:?-n needs a number}
    shift 2
fi
here=$(cd "$(dirname "$0")/.." && pwd)
zanfiro=${1:-$here/build/release/zanfiro}
baseline=${2:-$here/build/release/bench/baseline}

for tool in Xvfb python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "startup: $tool is not installed" >&2; exit 2; }
done
for p in "$zanfiro" "$baseline"; do
    [ -x "$p" ] || { echo "startup: no program at $p (build with -DZANFIRO_BENCHMARKS=ON)" >&2; exit 2; }
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/zanfiro-startup.XXXXXX")
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM


fdfile=$tmp/display
# -br: a black root, which is what an unpainted window shows.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -br -nolisten tcp 3>"$fdfile" >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do
    grep -q '^[0-9]' "$fdfile" 2>/dev/null && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$tmp/xvfb.log" >&2; exit 1; }
    sleep 0.05
done
grep -q '^[0-9]' "$fdfile" || { echo "startup: Xvfb gave no display" >&2; exit 1; }
DISPLAY=":$(head -n1 "$fdfile")"
export DISPLAY

mkdir -m 700 "$tmp/runtime"
measure() {
    env -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_ENABLE_HIGHDPI_SCALING -u WAYLAND_DISPLAY \
        QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$tmp/runtime" LC_ALL=C.UTF-8 \
        python3 "$here/bench/measure_start.py" "$1"
}

echo "startup: $runs runs each on $DISPLAY, $(nproc) CPU(s), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "startup: zanfiro  = $zanfiro"
echo "startup: baseline = $baseline"
# One unrecorded run each fills the page cache and the font cache.
measure "$zanfiro" >/dev/null || exit 1
measure "$baseline" >/dev/null || exit 1

: >"$tmp/zanfiro"
: >"$tmp/baseline"
printf '%4s  %-8s %10s %10s %9s %9s\n' run program mapped_ms painted_ms rss_kb pss_kb
for i in $(seq "$runs"); do
    # Who goes first changes every run.
    if [ $((i % 2)) -eq 1 ]; then order="zanfiro baseline"; else order="baseline zanfiro"; fi
    for name in $order; do
        if [ "$name" = zanfiro ]; then program=$zanfiro; else program=$baseline; fi
        line=$(measure "$program" | cut -d" " -f1-4) || { echo "startup: run $i of $name failed" >&2; exit 1; }
        echo "$line" >>"$tmp/$name"
        # shellcheck disable=SC2086
        printf '%4d  %-8s %10.1f %10.1f %9d %9d\n' "$i" "$name" $line
    done
done

median() {
    cut -d' ' -f"$2" "$1" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo
printf '%-22s %10s %10s %8s\n' "median of $runs" Zanfiro baseline ratio
row() {
    local label=$1 field=$2 scale=$3 z b
    z=$(median "$tmp/zanfiro" "$field")
    b=$(median "$tmp/baseline" "$field")
    awk -v l="$label" -v z="$z" -v b="$b" -v s="$scale" 'BEGIN { printf "%-22s %10.1f %10.1f %8.2f\n", l, z / s, b / s, z / b }'
}
row "mapped (ms)" 1 1
row "painted (ms)" 2 1
row "RSS (MiB)" 3 1024
row "PSS (MiB)" 4 1024
