#!/bin/bash
# SPDX-License-Identifier: MIT
# How much slower and bigger Zanfiro.exe starts under Wine than a bare Win32
# window of the same client size with one static label.
#
#   bench/startup_wine.sh [-n RUNS] [ZANFIRO_EXE BASELINE_EXE]
#
# Defaults: build/windows/Zanfiro.exe and build/windows/bench/baseline.exe
# (configure the windows preset with -DZANFIRO_BENCHMARKS=ON), 15 runs each.
# Uses $WINEPREFIX if set, else makes a fresh prefix for the run. In a private
# Xvfb, under one wineserver kept warm throughout, the two take turns run by
# run. Each run times from just before `wine` starts: the main window mapped,
# and its final picture (the last change of its whole image, which then stays
# 700 ms); then Rss and Pss of the program's process, and the time its threads,
# ended ones too, spent on a CPU, which a busy machine changes least. Prints the medians and
# the ratios Zanfiro / baseline.

set -u -o pipefail
# Figures are read (sort -g, awk) and printed (printf) with a decimal point:
# in a locale with a decimal comma they would come out cut to whole numbers.
export LC_ALL=C.UTF-8
here=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/xvfb.sh
. "$here/bench/xvfb.sh"

runs=15
if [ "${1:-}" = "-n" ]; then
    runs=${2:?-n needs a number}
    shift 2
fi
zanfiro=${1:-$here/build/windows/Zanfiro.exe}
baseline=${2:-$here/build/windows/bench/baseline.exe}

command -v python3 >/dev/null 2>&1 || { echo "startup: python3 is not installed" >&2; exit 2; }
for p in "$zanfiro" "$baseline"; do
    [ -f "$p" ] || { echo "startup: no program at $p (build with -DZANFIRO_BENCHMARKS=ON)" >&2; exit 2; }
done

# The server and its desktop stay up between runs.
# shellcheck source=bench/wine_session.sh
. "$here/bench/wine_session.sh"
start_wine_session startup-wine

measure() { python3 "$here/bench/measure_start.py" --final 700 wine "$1"; }

echo "startup: $runs runs each on $DISPLAY, $(nproc) CPU(s), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "startup: zanfiro  = $zanfiro"
echo "startup: baseline = $baseline"
# Unrecorded runs start the desktop and fill the page cache and Wine's font cache.
for _ in 1 2; do
    measure "$zanfiro" >/dev/null || exit 1
    measure "$baseline" >/dev/null || exit 1
done

: >"$tmp/zanfiro"
: >"$tmp/baseline"
printf '%4s  %-8s %10s %10s %9s %9s %8s\n' run program mapped_ms final_ms rss_kb pss_kb cpu_ms
for i in $(seq "$runs"); do
    # Who goes first changes every run.
    if [ $((i % 2)) -eq 1 ]; then order="zanfiro baseline"; else order="baseline zanfiro"; fi
    for name in $order; do
        if [ "$name" = zanfiro ]; then program=$zanfiro; else program=$baseline; fi
        line=$(measure "$program" | cut -d" " -f1-5) || { echo "startup: run $i of $name failed" >&2; exit 1; }
        echo "$line" >>"$tmp/$name"
        # shellcheck disable=SC2086
        printf '%4d  %-8s %10.1f %10.1f %9d %9d %8.1f\n' "$i" "$name" $line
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
row "final picture (ms)" 2 1
row "RSS (MiB)" 3 1024
row "PSS (MiB)" 4 1024
row "CPU (ms)" 5 1
