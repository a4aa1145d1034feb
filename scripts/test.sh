#!/bin/sh
# SPDX-License-Identifier: MIT
# Sets up, builds and runs every test: the normal build, then the same
# suite under AddressSanitizer, LeakSanitizer and UBSan, then the Windows
# build under Wine, then the web page (the core's tests under node, the page
# in headless chromium), then a bounded fuzzing run of the metafile reader.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh --test
for preset in release asan; do
    echo "== $preset"
    # Warnings fail the build here. The release build also compiles the
    # benchmarks (ctest does not run them).
    extra="-DZANFIRO_WARNINGS_AS_ERRORS=ON"
    [ "$preset" = release ] && extra="$extra -DZANFIRO_BENCHMARKS=ON"
    cmake --preset "$preset" $extra >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done
echo "== windows (cross-built with MinGW-w64, tested under Wine)"
cmake --workflow --preset windows
echo "== web (emscripten: the core's tests under node, the page in headless chromium)"
cmake --workflow --preset web
echo "== fuzz (metafile reader, 60 s)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
