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

# One run: speaks the X protocol itself, because polling with xdotool or
# ImageMagick costs tens of milliseconds a look and would swamp what it measures.
cat >"$tmp/measure.py" <<'EOF'
import os, socket, struct, subprocess, sys, time

CREATE_NOTIFY, MAP_NOTIFY, CONFIGURE_NOTIFY = 16, 19, 22


class X:
    def __init__(self, display):
        number = display.split(":", 1)[1].split(".")[0]
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(f"/tmp/.X11-unix/X{number}")
        self.buf = bytearray()
        self.sock.sendall(struct.pack("<BxHHHHxx", ord("l"), 11, 0, 0, 0))
        head = self.read(8)
        body = self.read(struct.unpack_from("<H", head, 6)[0] * 4)
        if head[0] != 1:
            sys.exit("measure: the X server refused the connection")
        vendor = struct.unpack_from("<H", body, 16)[0]
        formats = body[21]
        self.root = struct.unpack_from("<I", body, 32 + (vendor + 3) // 4 * 4 + 8 * formats)[0]
        self.events = []

    def read(self, n):
        while len(self.buf) < n:
            chunk = self.sock.recv(65536)
            if not chunk:
                sys.exit("measure: the X server went away")
            self.buf.extend(chunk)
        out = bytes(self.buf[:n])
        del self.buf[:n]
        return out

    def message(self):
        m = self.read(32)
        if m[0] == 1:  # a reply: 32 bytes and then its length in words
            m += self.read(struct.unpack_from("<I", m, 4)[0] * 4)
        return m

    def watch_root(self):
        # SubstructureNotify: with no window manager every top-level's map shows here.
        self.sock.sendall(struct.pack("<BxHIII", 2, 4, self.root, 1 << 11, 1 << 19))

    def pixel(self, window, x, y):
        """The pixel's value, or None while the window cannot be read."""
        self.sock.sendall(struct.pack("<BBHIhhHHI", 73, 2, 5, window, x, y, 1, 1, 0xFFFFFFFF))
        while True:
            m = self.message()
            if m[0] == 0:
                return None
            if m[0] == 1:
                return struct.unpack_from("<I", m, 32)[0] & 0xFFFFFF
            self.events.append(m)


def main():
    x = X(os.environ["DISPLAY"])
    x.watch_root()
    sizes, window = {}, None
    start = time.monotonic_ns()
    proc = subprocess.Popen(sys.argv[1:], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    x.sock.settimeout(20)
    try:
        # The first mapped window of some size is the main one; Qt's helper windows are tiny.
        while window is None:
            m = x.events.pop(0) if x.events else x.message()
            code = m[0] & 0x7F
            if code == CREATE_NOTIFY:
                _, w, _, _, width, height = struct.unpack_from("<IIhhHH", m, 4)
                sizes[w] = (width, height)
            elif code == CONFIGURE_NOTIFY:
                _, w, _, _, _, width, height = struct.unpack_from("<IIIhhHH", m, 4)
                sizes[w] = (width, height)
            elif code == MAP_NOTIFY:
                w = struct.unpack_from("<I", m, 8)[0]
                if min(sizes.get(w, (0, 0))) >= 100:
                    window = w
        mapped = time.monotonic_ns()
        # Unpainted, the window shows the black root through it.
        deadline = mapped + 20_000_000_000
        while not x.pixel(window, 4, 4):
            if time.monotonic_ns() > deadline or proc.poll() is not None:
                sys.exit("measure: the window was never painted")
            time.sleep(0.0005)
        painted = time.monotonic_ns()
        memory = {}
        with open(f"/proc/{proc.pid}/smaps_rollup") as f:
            for line in f:
                key, _, rest = line.partition(":")
                if key in ("Rss", "Pss"):
                    memory[key] = int(rest.split()[0])
    except socket.timeout:
        sys.exit("measure: no window mapped in 20 s")
    finally:
        proc.terminate()
        proc.wait()
    print((mapped - start) / 1e6, (painted - start) / 1e6, memory["Rss"], memory["Pss"])


main()
EOF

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
        python3 "$tmp/measure.py" "$1"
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
        line=$(measure "$program") || { echo "startup: run $i of $name failed" >&2; exit 1; }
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
