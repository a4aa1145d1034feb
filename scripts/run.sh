#!/bin/sh
# SPDX-License-Identifier: MIT
# Sets up, builds and starts the game.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target zanfiro
exec build/release/zanfiro
