#!/bin/sh
# SPDX-License-Identifier: MIT
# Sets up, builds and starts the game. With --web, builds the web page alone
# and serves it on 127.0.0.1 (port 8080, or PORT; 0 takes any free one) for a
# browser to open.
set -eu
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--web" ]; then
    scripts/setup.sh --web
    cmake --preset web-page >/dev/null
    cmake --build --preset web-page
    exec node scripts/serve.mjs build/web-page/site "${PORT:-8080}"
fi
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target zanfiro
exec build/release/zanfiro
