#!/usr/bin/env python3
"""Builds the Debian package with CPack into a scratch directory and checks
its control fields and contents; then runs lintian on it when installed.

    check_deb.py CPACK CPACK_CONFIG

lintian's errors fail the check. Its warnings and notes are printed but do
not: they are Debian's advice (a man page wording, a missing upstream
signature) rather than a package that installs or runs badly.
"""

import collections
import gzip
import re
import shutil
import sys
import tempfile
from pathlib import Path

from shipped import FILES, PACKAGE, run, tool

REQUIRED_DEPENDS = {
    "libqt6widgets6",    # found by dpkg-shlibdeps from the binary's links
    "fonts-comic-neue",  # the digits' font, loaded by name at run time
    "qt6-qpa-plugins",   # the X11/Wayland plugins, without which no window opens
}


def depends_names(field):
    """Package names in a Depends field, alternatives included, versions dropped."""
    return {re.split(r"[\s(:]", alt.strip())[0]
            for clause in field.split(",") for alt in clause.split("|") if alt.strip()}


def check_control(deb, failures):
    fields = {}
    for name in ("Package", "Version", "Architecture", "Section", "Maintainer", "Depends"):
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
    return fields


def check_contents(deb, version, scratch, failures):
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
    unpacked = scratch / "unpacked"
    run("dpkg-deb", "-x", deb, unpacked)
    changelog = unpacked / f"usr/share/doc/{PACKAGE}/changelog.gz"
    if changelog.is_file():
        top = gzip.decompress(changelog.read_bytes()).decode().splitlines()[0]
        match = re.match(rf"{PACKAGE} \(([^)]+)\)", top)
        if not match or match.group(1) != version:
            failures.append(f"changelog starts {top!r}, package version is {version!r}")


def check_lintian(deb, failures):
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
    if tags["E"]:
        failures.append(f"lintian errors: {sorted(set(tags['E']))}")
    # 2 means a tag at --fail-on level was found, overridden ones included
    # once shown; the tags themselves decide. 1 means lintian itself failed.
    elif done.returncode not in (0, 2) or (done.returncode == 2 and not tags["O"]):
        failures.append(f"lintian exited with {done.returncode}")


def main():
    cpack, config = sys.argv[1], sys.argv[2]
    for name, package in (("dpkg-deb", "dpkg"), ("dpkg-shlibdeps", "dpkg-dev")):
        tool(name, package)
    with tempfile.TemporaryDirectory(prefix="zanfiro-deb-") as tmp:
        scratch = Path(tmp)
        run(cpack, "--config", config, "-G", "DEB", "-B", scratch)
        debs = sorted(scratch.glob("*.deb"))
        if len(debs) != 1:
            sys.exit(f"cpack made {[d.name for d in debs]}, expected one .deb")
        failures = []
        fields = check_control(debs[0], failures)
        check_contents(debs[0], fields["Version"], scratch, failures)
        check_lintian(debs[0], failures)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
