#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Installs the build into a scratch prefix and checks what a desktop sees:
the files are there, the icons have the sizes their folders claim, the
desktop entry and AppStream data validate and point at what was installed.

    check_install.py CMAKE BUILD_DIR
"""

import configparser
import os
import struct
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

from shipped import APP_ID, BINARY, BINDIR, FILES, ICON_SIZES, run, tool


def png_size(path):
    data = path.read_bytes()[:24]
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])


def check_files(prefix, failures):
    for name in FILES:
        if not (prefix / name).is_file():
            failures.append(f"{name} was not installed")
    binary = prefix / BINDIR / BINARY
    if binary.is_file() and not os.access(binary, os.X_OK):
        failures.append(f"{BINDIR}/{BINARY} is not executable")
    for size in ICON_SIZES:
        icon = prefix / f"share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png"
        if icon.is_file() and png_size(icon) != (size, size):
            failures.append(f"{icon.relative_to(prefix)} is {png_size(icon)}, not {size}x{size}")
    # A theme loader drops an SVG it cannot parse or size, silently.
    svg = prefix / f"share/icons/hicolor/scalable/apps/{APP_ID}.svg"
    if svg.is_file():
        try:
            root = ET.parse(svg).getroot()
        except ET.ParseError as error:
            failures.append(f"{svg.relative_to(prefix)} is not XML: {error}")
        else:
            if root.tag != "{http://www.w3.org/2000/svg}svg" or not root.get("viewBox"):
                failures.append(f"{svg.relative_to(prefix)} is not an SVG with a viewBox")


def check_desktop_entry(prefix, failures):
    path = prefix / f"share/applications/{APP_ID}.desktop"
    if not path.is_file():
        return
    # Hints are suggestions; warnings and errors are what menus trip over.
    done = run(tool("desktop-file-validate", "desktop-file-utils"), path, check=False)
    problems = [line for line in done.stdout.splitlines()
                if "error:" in line or "warning:" in line]
    if done.returncode != 0 or problems:
        failures.append(f"desktop-file-validate: {problems or done.returncode}")

    parser = configparser.ConfigParser(interpolation=None, strict=True)
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    entry = parser["Desktop Entry"]
    if entry.get("Name") != "Zanfiro" or not entry.get("Comment"):
        failures.append(f"Name/Comment are {entry.get('Name')!r}/{entry.get('Comment')!r}")
    if "Game" not in entry.get("Categories", "").split(";"):
        failures.append(f"Categories {entry.get('Categories')!r} lack Game")
    # A menu launches Exec through PATH and draws Icon from the theme, so
    # both must name what this very install put in games/ and hicolor/.
    command = entry.get("Exec", "").split()
    if not command or not (prefix / BINDIR / command[0]).is_file():
        failures.append(f"Exec={entry.get('Exec')!r} is not the installed {BINDIR}/{BINARY}")
    # Docks tie windows to the entry by it; the end-to-end test checks the value.
    if not entry.get("StartupWMClass"):
        failures.append("the desktop entry has no StartupWMClass")
    icon = entry.get("Icon", "")
    if not list((prefix / "share/icons/hicolor").glob(f"*/apps/{icon}.png")):
        failures.append(f"Icon={icon!r} matches no installed hicolor icon")


def check_metainfo(prefix, failures):
    path = prefix / f"share/metainfo/{APP_ID}.metainfo.xml"
    if not path.is_file():
        return
    appstreamcli = tool("appstreamcli", "appstream")
    # --strict fails on warnings too; validate-tree also checks that the
    # desktop entry the metainfo launches was installed beside it.
    for command in (("validate", "--no-net", "--strict", path),
                    ("validate-tree", "--no-net", "--strict", prefix)):
        if run(appstreamcli, *command, check=False).returncode != 0:
            failures.append(f"appstreamcli {command[0]} failed")

    root = ET.parse(path).getroot()
    found = {
        "type": root.get("type"),
        "id": root.findtext("id"),
        "release": [r.get("version") for r in root.iter("release")],
        "rating": [c.get("type") for c in root.iter("content_rating")],
        "screenshots": [i.text for i in root.iter("image")],
    }
    want = {"type": "desktop-application", "id": APP_ID, "release": ["1.00"],
            "rating": ["oars-1.1"]}
    for key, value in want.items():
        if found[key] != value:
            failures.append(f"metainfo {key} is {found[key]!r}, not {value!r}")
    if not found["screenshots"]:
        failures.append("metainfo has no screenshot")


def main():
    cmake, build = sys.argv[1], Path(sys.argv[2])
    with tempfile.TemporaryDirectory(prefix="zanfiro-install-") as tmp:
        prefix = Path(tmp)
        run(cmake, "--install", build, "--prefix", prefix)
        failures = []
        check_files(prefix, failures)
        check_desktop_entry(prefix, failures)
        check_metainfo(prefix, failures)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
