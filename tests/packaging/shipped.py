# SPDX-License-Identifier: MIT
"""What a Linux install of Zanfiro consists of, shared by the checks of
cmake --install and of the Debian package, plus their small helpers."""

import shutil
import subprocess
import sys

APP_ID = "io.github.dunvaro.Zanfiro"
BINARY = "zanfiro"
# Where the install rules put it: Debian keeps games in /usr/games.
BINDIR = "games"
PACKAGE = "zanfiro"
ICON_SIZES = (16, 32, 48, 64, 128, 256)

# Relative to the installation prefix.
FILES = [
    f"{BINDIR}/{BINARY}",
    f"share/applications/{APP_ID}.desktop",
    f"share/metainfo/{APP_ID}.metainfo.xml",
    *(f"share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png" for size in ICON_SIZES),
    f"share/icons/hicolor/scalable/apps/{APP_ID}.svg",
    f"share/man/man6/{BINARY}.6.gz",
    f"share/doc/{PACKAGE}/copyright",
    f"share/doc/{PACKAGE}/changelog.gz",
]


def tool(name, package):
    """The path of a command the check cannot do without."""
    path = shutil.which(name)
    if not path:
        sys.exit(f"{name} is not installed (Debian package {package}); run scripts/setup.sh --test")
    return path


def run(*command, check=True, env=None, echo=True):
    """Runs a command, echoing it and its output so a failure explains itself
    (with echo=False, only its stderr: for a long listing)."""
    print("$", " ".join(str(c) for c in command), flush=True)
    done = subprocess.run([str(c) for c in command], capture_output=True, text=True, env=env)
    output = ((done.stdout if echo else "") + done.stderr).strip()
    if output:
        print(output, flush=True)
    if check and done.returncode != 0:
        sys.exit(f"{command[0]} exited with {done.returncode}")
    return done
