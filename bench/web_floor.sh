#!/bin/sh
# SPDX-License-Identifier: MIT
# The floor under the web page's first-spin figure: bench/web_floor.cpp, a
# program that only makes three buttons and three boxes and fills the boxes on
# a click, built with the game's link options and started by the game's own
# page (its fonts left out), timed by bench/web.mjs against the bare page.
#
#   bench/web_floor.sh [-n RUNS]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
command -v em++ >/dev/null 2>&1 || { echo "web_floor: em++ is missing (scripts/setup.sh --web)" >&2; exit 2; }
site=$(mktemp -d "${TMPDIR:-/tmp}/zanfiro-web-floor.XXXXXX")
trap 'rm -rf "$site"' EXIT
# Debian's emscripten finds node's acorn there.
export NODE_PATH=/usr/share/nodejs
em++ -Os -fwasm-exceptions "$here/bench/web_floor.cpp" -o "$site/zanfiro.js" \
    -sMODULARIZE=1 -sEXPORT_NAME=Zanfiro -sENVIRONMENT=web -sFILESYSTEM=0 -sDYNAMIC_EXECUTION=0 \
    -sTEXTDECODER=2 -sMALLOC=emmalloc -sTOTAL_STACK=262144 -sINITIAL_MEMORY=2097152 \
    -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=0 -sEXPORTED_FUNCTIONS=_main,_spin
# The game's page without its fonts; the boxes styled as in the bare page.
sed -e '/rel="preload" href="fonts\//d' -e '/@font-face/d' \
    -e 's|^</style>|.box { display: inline-block; width: 89px; height: 57px; border: 2px inset; font: 32px sans-serif; text-align: center; }\n</style>|' \
    "$here/runtime/web/index.html" >"$site/index.html"
node "$here/bench/web.mjs" "$@" "$site"
