#!/bin/sh
# SPDX-License-Identifier: MIT
# The floor under the web page's first-spin figure: bench/web_floor.cpp, a
# program that only makes three buttons and three boxes and fills the boxes on
# a click, built by the web preset with the game's link options (target
# web_floor, into build/web/floor/) and started by the game's own page (its
# fonts left out), timed by bench/web.mjs against the bare page.
#
#   bench/web_floor.sh [-n RUNS]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
command -v em++ >/dev/null 2>&1 || { echo "web_floor: em++ is missing (scripts/setup.sh --web)" >&2; exit 2; }
cmake --preset web >/dev/null
cmake --build --preset web --target web_floor
site=$here/build/web/floor
# The game's page without its fonts; the boxes styled as in the bare page.
sed -e '/rel="preload" href="fonts\//d' -e '/@font-face/d' \
    -e 's|^</style>|.box { display: inline-block; width: 89px; height: 57px; border: 2px inset; font: 32px sans-serif; text-align: center; }\n</style>|' \
    runtime/web/index.html >"$site/index.html"
node bench/web.mjs "$@" "$site"
