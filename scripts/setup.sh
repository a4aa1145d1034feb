#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs from Debian's packages what building (and, with --test, testing)
# Zanfiro needs; with --web, what building the web page needs. Quick when
# everything is there; asks sudo when not root.
set -eu
cd "$(dirname "$0")/.."

# libcanberra-dev for the header of the event-sound library the game opens at
# run time; libx11-dev for the test helper that counts X bells; libxcb1-dev for
# the one window-manager request Qt has no call for.
packages="g++ cmake ninja-build pkg-config python3 qt6-base-dev libfontconfig-dev libxcb1-dev libgl-dev doctest-dev \
    fonts-comic-neue fonts-liberation2 fonts-dejavu-core libcanberra-dev libx11-dev"
# The web page: emscripten (with node and the acorn module its linker runs),
# and fonttools with brotli to cut the fonts to WOFF2 subsets.
web_packages="emscripten node-acorn fonttools python3-brotli fonts-comic-neue fonts-liberation2 fonts-dejavu-core"
# Debian's emscripten brings Debian's node; npm comes apart, unless the node
# installed already carries it (NodeSource's does, and conflicts with npm).
command -v npm >/dev/null 2>&1 || web_packages="$web_packages npm"
if [ "${1:-}" = "--web" ]; then
    packages="$web_packages"
fi
if [ "${1:-}" = "--test" ]; then
    # The Windows build: MinGW-w64 with posix threads (the win32 model has no
    # std::thread or std::mutex), Wine to run it (wine gives the wine command),
    # and Wine's own fonts (Tahoma, MS Sans Serif, Marlett for the frames).
    # llvm-14 brings llvm-symbolizer-14, where clang's sanitizers look for it to
    # give a fuzzing or ASan report its source lines. git lists the tracked
    # files whose licence line the packaging test checks.
    packages="$packages git xvfb xauth xdotool x11-utils imagemagick clang libclang-rt-14-dev llvm-14 \
        binutils-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix wine wine64 fonts-wine \
        desktop-file-utils appstream dpkg-dev devscripts lintian file libbenchmark-dev \
        pulseaudio pulseaudio-utils libcanberra0 libcanberra-pulse sound-theme-freedesktop weston qt6-wayland \
        orca at-spi2-core python3-pyatspi dbus-daemon dbus-x11 openbox \
        $web_packages chromium"
fi

# The page's test drives Debian's chromium with puppeteer-core, installed as
# the lockfile pins it (puppeteer-core never downloads a browser).
npm_test_tools() {
    if [ "${1:-}" = "--test" ] && ! [ tests/web/node_modules/.package-lock.json -nt tests/web/package-lock.json ]; then
        echo "setup: installing the web test's node modules (npm ci)"
        (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund) || {
            echo "setup: npm ci failed in tests/web (is the npm registry reachable?)" >&2; exit 1; }
    fi
}

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    echo "setup: every package needed is installed"
    npm_test_tools "${1:-}"
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    echo "setup: need root or sudo to install:$missing" >&2
    exit 1
fi

echo "setup: installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$as_root apt-get update -q || { echo "setup: apt-get update failed" >&2; exit 1; }
# shellcheck disable=SC2086
if ! $as_root apt-get install -y -q --no-install-recommends $missing; then
    echo "setup: could not install:$missing (are Debian's repositories reachable?)" >&2
    exit 1
fi
echo "setup: installed:$missing"
npm_test_tools "${1:-}"
