#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes docs/screenshot.png from the real program: the main window after a
# winning spin, in a private Xvfb.
#   scripts/screenshot.sh [PROGRAM]   (default: build/release/zanfiro)
set -eu
cd "$(dirname "$0")/.."
# Runs again in an X server of its own, just larger than the window.
if [ "${ZANFIRO_XVFB_FOR_PID:-}" != "$$" ]; then
    exec scripts/with_xvfb.sh --screen 560x400x24 sh scripts/screenshot.sh "$@"
fi
program=${1:-build/release/zanfiro}
out=docs/screenshot.png

app=""
trap 'kill $app 2>/dev/null || true' EXIT

XDG_RUNTIME_DIR=$(mktemp -d) "$program" >/dev/null 2>&1 &
app=$!
main=$(xdotool search --sync --name 'Zanfiro by Dunvaro')
xdotool windowfocus --sync "$main"

# Spin until a box shows a 7: the banknotes then show.
shot=$(mktemp --suffix=.png)
i=0
while [ $i -lt 200 ]; do
    xdotool key Return
    sleep 0.1
    import -silent -window "$main" "$shot"
    # The picture's dark green appears only after a win.
    if convert "$shot" -crop 297x225+160+112 -fill white +opaque 'rgb(0,128,0)' -format '%[fx:mean<1]' info: | grep -q 1; then
        break
    fi
    i=$((i + 1))
done
mv "$shot" "$out"
echo "wrote $out"
