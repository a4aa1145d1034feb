# SPDX-License-Identifier: MIT
# Sourced by the start-up scripts: a private Xvfb with a black root, which is
# what an unpainted window shows. Needs $tmp; sets xvfb_pid and exports DISPLAY.
start_xvfb() {
    local fdfile=$tmp/display
    # -noreset: a reset when the last client leaves would drop one still connecting.
    Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -dpi 96 -br -nolisten tcp 3>"$fdfile" >"$tmp/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 200); do
        grep -q '^[0-9]' "$fdfile" 2>/dev/null && break
        kill -0 "$xvfb_pid" 2>/dev/null || { cat "$tmp/xvfb.log" >&2; exit 1; }
        sleep 0.05
    done
    grep -q '^[0-9]' "$fdfile" || { echo "startup: Xvfb gave no display" >&2; exit 1; }
    DISPLAY=":$(head -n1 "$fdfile")"
    export DISPLAY
}
