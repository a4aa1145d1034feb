#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Builds the Debian package with CPack into a scratch directory and checks
its control fields and contents, that it depends on every font the windows
are drawn with, and what lintian says of it.

    check_deb.py CPACK CPACK_CONFIG FONT_USAGE

FONT_USAGE is the program that lists the faces Qt resolved for the windows,
among the font files Debian packages installed (a font of no package, such as
Comic Sans MS from ttf-mscorefonts-installer, is left out: a system without it
needs the package's stand-ins). The package owning each face's file must be a
dependency, or essential. The file is the one fontconfig picks for the face,
checked against the face Qt drew with: a desktop often has a family in two
packages (fonts-liberation and fonts-liberation2), and only one of them is
drawn from.

lintian must report no error and no warning; an informational tag must be
fixed or overridden, and every override must say why in a comment above it.
"""

import collections
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
from pathlib import Path
from xml.sax.saxutils import escape

from shipped import FILES, PACKAGE, run, tool

REQUIRED_DEPENDS = {
    "libqt6widgets6",    # found by dpkg-shlibdeps from the binary's links
    "qt6-qpa-plugins",   # the X11/Wayland plugins, without which no window opens
}
# Opened at run time for the beep where the platform has no bell (Wayland):
# the library, its PulseAudio (and PipeWire) driver, and the sound theme.
REQUIRED_RECOMMENDS = {"libcanberra0", "libcanberra-pulse", "sound-theme-freedesktop"}


def depends_names(field):
    """Package names in a Depends field, alternatives included, versions dropped."""
    return {re.split(r"[\s(:]", alt.strip())[0]
            for clause in field.split(",") for alt in clause.split("|") if alt.strip()}


def check_control(deb, failures):
    fields = {}
    for name in ("Package", "Version", "Architecture", "Section", "Maintainer", "Depends", "Recommends"):
        fields[name] = run("dpkg-deb", "-f", deb, name).stdout.strip()
    arch = run("dpkg", "--print-architecture").stdout.strip()
    for name, want in (("Package", PACKAGE), ("Section", "games"), ("Architecture", arch)):
        if fields[name] != want:
            failures.append(f"{name} is {fields[name]!r}, not {want!r}")
    if "@" not in fields["Maintainer"]:
        failures.append(f"Maintainer {fields['Maintainer']!r} has no address")
    missing = REQUIRED_DEPENDS - depends_names(fields["Depends"])
    if missing:
        failures.append(f"Depends lacks {sorted(missing)}: {fields['Depends']!r}")
    missing = REQUIRED_RECOMMENDS - depends_names(fields["Recommends"])
    if missing:
        failures.append(f"Recommends lacks {sorted(missing)}: {fields['Recommends']!r}")
    # Linked, it would have to be a dependency, and start-up would pay for it.
    if "libcanberra0" in depends_names(fields["Depends"]):
        failures.append(f"libcanberra0 is a dependency, so the binary links it: {fields['Depends']!r}")
    return fields


def check_contents(deb, version, unpacked, failures):
    listing = run("dpkg-deb", "-c", deb).stdout.splitlines()
    paths = {line.split()[-1].removeprefix("./").rstrip("/") for line in listing}
    for name in FILES:
        if f"usr/{name}" not in paths:
            failures.append(f"package lacks usr/{name}")
    # Anything outside /usr means an install rule with an absolute path.
    strays = sorted(p for p in paths if p and p != "usr" and not p.startswith("usr/"))
    if strays:
        failures.append(f"package installs outside /usr: {strays}")

    # The top changelog entry has to be the version being packaged, or the
    # changelog was not updated with the version.
    changelog = unpacked / f"usr/share/doc/{PACKAGE}/changelog.gz"
    if changelog.is_file():
        top = gzip.decompress(changelog.read_bytes()).decode().splitlines()[0]
        match = re.match(rf"{PACKAGE} \(([^)]+)\)", top)
        if not match or match.group(1) != version:
            failures.append(f"changelog starts {top!r}, package version is {version!r}")


def sfnt_checksum(path, index):
    """The checksum a TrueType or OpenType file records of itself (its "head"
    table's checkSumAdjustment), of face index in a collection; None for
    another kind of font file."""
    with open(path, "rb") as f:
        data = f.read()
    start = 0
    if data[:4] == b"ttcf":
        start = struct.unpack_from(">I", data, 12 + 4 * index)[0]
    tag = data[start:start + 4]
    if tag not in (b"\0\1\0\0", b"OTTO", b"true"):
        return None
    (tables,) = struct.unpack_from(">H", data, start + 4)
    for entry in range(start + 12, start + 12 + 16 * tables, 16):
        name, _, offset, _ = struct.unpack_from(">4sIII", data, entry)
        if name == b"head":
            return data[offset + 8:offset + 12].hex()
    return None


def packaged_fonts_only(scratch):
    """A fontconfig configuration that leaves out every font file no Debian
    package owns: fonts in a home folder, or fetched by an installer such as
    ttf-mscorefonts-installer's Comic Sans MS, which the windows would take
    before the package's own stand-ins. Returns the environment that uses it."""
    files = run("fc-list", "-f", "%{file}\n", echo=False).stdout.splitlines()
    paths = sorted({os.path.realpath(f) for f in files} | set(files))
    # One query for them all; a file of no package is named on stderr only.
    listing = subprocess.run(["dpkg-query", "-S", *paths], capture_output=True, text=True).stdout
    owned = {line.split(": ", 1)[1] for line in listing.splitlines()
             if ": " in line and not line.startswith("diversion by ")}
    strays = sorted(f for f in set(files) if f not in owned and os.path.realpath(f) not in owned)
    for path in strays:
        print(f"left out, of no package: {path}")
    # Built on the configuration in force, the system's unless one was given.
    base = os.environ.get("FONTCONFIG_FILE", "fonts.conf")
    config = scratch / "fonts.conf"
    config.write_text(
        '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n<fontconfig>\n'
        f'  <include ignore_missing="no">{escape(base)}</include>\n'
        "  <selectfont><rejectfont>\n"
        + "".join(f"    <glob>{escape(path)}</glob>\n" for path in strays)
        + "  </rejectfont></selectfont>\n</fontconfig>\n")
    return dict(os.environ, FONTCONFIG_FILE=str(config))


def font_file(family, style, checksum, env):
    """The file Qt draws a family's style from, the one fontconfig picks
    among the files of that face, and what is wrong with it: (None, None)
    where fontconfig has no such family, and a problem where the file is not
    the one Qt drew with (by the checksum font_usage read from Qt's face)."""
    done = run("fc-match", "-f", "%{file}\t%{index}\t%{family}", f"{family}:style={style}", env=env)
    path, index, families = done.stdout.split("\t")
    # fc-match always answers: with another family where it has none of this one.
    if family not in families.split(","):
        return None, None
    found = sfnt_checksum(path, int(index))
    if checksum != "-" and found != checksum:
        return path, (f"fontconfig picks {path} (checksum {found}) for {family} {style}, "
                      f"but Qt drew from a file with checksum {checksum}")
    return path, None


def check_fonts(font_usage, depends, scratch, failures):
    for name in ("fc-list", "fc-match"):
        tool(name, "fontconfig")
    env = packaged_fonts_only(scratch)
    done = subprocess.run([font_usage], capture_output=True, text=True,
                          env=dict(env, QT_QPA_PLATFORM="offscreen"))
    if done.returncode != 0:
        failures.append(f"{font_usage} exited with {done.returncode}: {done.stderr.strip()}")
        return
    print("face the windows use -> file -> package")
    for line in done.stdout.splitlines():
        family, style, where, checksum = line.split("\t")
        # Qt names a family found in two foundries "Family [foundry]".
        family = re.sub(r" \[[^]]*\]$", "", family)
        path, mismatch = font_file(family, style, checksum, env)
        if path is None:
            failures.append(f"no font file for {family} {style} ({where})")
            continue
        if mismatch:
            failures.append(mismatch)
            continue
        owner = run("dpkg-query", "-S", os.path.realpath(path), check=False).stdout
        package = owner.split(":")[0].strip() if owner else None
        essential = package and run("dpkg-query", "-W", "-f", "${Essential}", package,
                                    check=False).stdout.strip() == "yes"
        print(f"  {family} {style} ({where}) -> {path} -> {package}")
        if package is None:
            failures.append(f"{path} ({family} {style}) belongs to no Debian package")
        elif package not in depends and not essential:
            failures.append(f"{family} {style}, used by {where}, comes from {package}, "
                            "which the package does not depend on")


def check_overrides(unpacked, failures):
    """Every override must be explained by a comment just above it."""
    path = unpacked / f"usr/share/lintian/overrides/{PACKAGE}"
    if not path.is_file():
        return
    previous = ""
    for line in path.read_text().splitlines():
        if line.strip() and not line.startswith("#") and not previous.startswith("#"):
            failures.append(f"lintian override without a comment: {line!r}")
        previous = line


def check_lintian(deb, unpacked, failures):
    check_overrides(unpacked, failures)
    lintian = shutil.which("lintian")
    if not lintian:
        print("lintian is not installed: skipping its checks")
        return
    done = run(lintian, "--display-info", "--show-overrides", "--tag-display-limit", "0", deb, check=False)
    tags = collections.defaultdict(list)
    for line in done.stdout.splitlines():
        match = re.match(r"([EWIPXO]): \S+: (\S+)", line)
        if match:
            tags[match.group(1)].append(match.group(2))
    print("lintian tags:", dict(tags) or "none")
    for level, name in (("E", "errors"), ("W", "warnings"), ("I", "informational tags not overridden")):
        if tags[level]:
            failures.append(f"lintian {name}: {sorted(set(tags[level]))}")
    # 2 means a tag at --fail-on level was found, overridden ones included
    # once shown; the tags themselves decide. 1 means lintian itself failed.
    if done.returncode not in (0, 2):
        failures.append(f"lintian exited with {done.returncode}")


def main():
    cpack, config, font_usage = sys.argv[1], sys.argv[2], sys.argv[3]
    for name, package in (("dpkg-deb", "dpkg"), ("dpkg-shlibdeps", "dpkg-dev")):
        tool(name, package)
    with tempfile.TemporaryDirectory(prefix="zanfiro-deb-") as tmp:
        scratch = Path(tmp)
        run(cpack, "--config", config, "-G", "DEB", "-B", scratch)
        debs = sorted(scratch.glob("*.deb"))
        if len(debs) != 1:
            sys.exit(f"cpack made {[d.name for d in debs]}, expected one .deb")
        failures = []
        unpacked = scratch / "unpacked"
        run("dpkg-deb", "-x", debs[0], unpacked)
        fields = check_control(debs[0], failures)
        check_contents(debs[0], fields["Version"], unpacked, failures)
        check_fonts(font_usage, depends_names(fields["Depends"]), scratch, failures)
        check_lintian(debs[0], unpacked, failures)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
