#!/bin/sh
# SPDX-License-Identifier: MIT
# Sets up, builds and runs every test: the release build with warnings as
# errors (and the benchmarks compiled, not run), the same suite under
# AddressSanitizer, LeakSanitizer and UBSan, the Windows build under Wine,
# the web page (the core's tests under node, the page in headless chromium),
# then a bounded fuzzing run of the metafile reader. Each has a build folder
# of its own, so nothing here changes what scripts/run.sh builds.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh --test
for preset in ci asan windows web fuzz; do
    echo "== $preset"
    cmake --workflow --preset "$preset"
done
