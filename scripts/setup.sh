#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs from Debian's packages what one mode needs, and nothing more:
#   scripts/setup.sh          building and playing the game (scripts/run.sh)
#   scripts/setup.sh --web    building and serving the web page (scripts/run.sh --web)
#   scripts/setup.sh --test   building and running every test (scripts/test.sh)
# Quick when everything is there; asks sudo when not root. With --list first,
# prints the mode's packages and installs nothing.
set -eu
cd "$(dirname "$0")/.."

list=""
if [ "${1:-}" = "--list" ]; then
    list=yes
    shift
fi
mode="${1:-}"
case "$mode" in
    ""|--web|--test) ;;
    *) echo "usage: scripts/setup.sh [--list] [--web|--test]" >&2; exit 2 ;;
esac

# Each list names what the matching configure step and program use directly;
# apt brings their dependencies (qt6-base-dev brings the window-system
# plugins and OpenGL's headers). tests/check_setup_packages.py holds these
# lists against what each preset's configure step finds.
# libcanberra-dev for the header of the event-sound library the game opens at
# run time; libx11-dev and libxcb1-dev for the one window-manager request Qt
# has no call for.
game_packages="g++ cmake ninja-build pkg-config qt6-base-dev libfontconfig-dev libxcb1-dev libx11-dev \
    libcanberra-dev fonts-comic-neue fonts-liberation2 fonts-dejavu-core"
# The web page: emscripten (with node and the acorn module its linker runs),
# and fonttools with brotli to cut the fonts to WOFF2 subsets. The server is
# node's, which emscripten brings. python3-munkres answers fonttools' "scipy
# or munkres", which apt would otherwise meet with scipy and, through it, 29
# more packages (Boost's headers among them) that cutting fonts never uses.
web_packages="cmake ninja-build emscripten node-acorn fonttools python3-brotli python3-munkres \
    fonts-comic-neue fonts-liberation2 fonts-dejavu-core"

case "$mode" in
    "") packages="$game_packages" ;;
    --web) packages="$web_packages" ;;
    --test)
        # The core's tests (doctest) and the scripts that drive the others.
        # The Windows build: MinGW-w64 with posix threads (the win32 model has no
        # std::thread or std::mutex), Wine to run it (wine gives the wine command),
        # and Wine's own fonts (Tahoma, MS Sans Serif, Marlett for the frames).
        # llvm-14 brings llvm-symbolizer-14, where clang's sanitizers look for it to
        # give a fuzzing or ASan report its source lines. git lists the tracked
        # files whose licence line the packaging test checks.
        packages="$game_packages $web_packages doctest-dev python3 git xvfb xauth xdotool x11-utils imagemagick \
            clang libclang-rt-14-dev llvm-14 \
            binutils-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix wine wine64 fonts-wine \
            desktop-file-utils appstream dpkg-dev devscripts lintian file libbenchmark-dev \
            pulseaudio pulseaudio-utils libcanberra0 libcanberra-pulse sound-theme-freedesktop weston qt6-wayland \
            orca at-spi2-core python3-pyatspi dbus-daemon dbus-x11 openbox chromium"
        # The page's tests drive chromium through puppeteer-core from npm;
        # Debian's emscripten brings Debian's node, and npm comes apart unless
        # the node installed already carries it (NodeSource's does, and
        # conflicts with npm).
        command -v npm >/dev/null 2>&1 || packages="$packages npm"
        ;;
esac
if [ -n "$list" ]; then
    # shellcheck disable=SC2086
    printf '%s\n' $packages | sort -u
    exit 0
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
# shellcheck disable=SC2086
for p in $(printf '%s\n' $packages | sort -u); do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    echo "setup: every package needed is installed"
    npm_test_tools "$mode"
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
npm_test_tools "$mode"
