#!/bin/sh
# Sets up, builds and runs every test: the normal build, then the same
# suite under AddressSanitizer, LeakSanitizer and UBSan.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh --test
for preset in release asan; do
    echo "== $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done
