#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Windows program as it ships: one file under 1 MB that imports only DLLs
every Windows has, carrying its version record, its icon, the manifest
(per-monitor DPI awareness v2, and the classic controls: no dependency on
common controls 6) and, in the core's
resource table, the files the designs name.

    check_exe.py ZANFIRO_EXE OBJDUMP WINDRES RESOURCES_DIR WORKDIR
"""

import re
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "packaging"))
from read_res import check_icon, check_version, read_res  # noqa: E402

MAX_SIZE = 1024 * 1024
# Present on every Windows: the program needs nothing installed.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll"}
RT_MANIFEST = 24
MANIFEST_NEEDS = {
    "per-monitor DPI awareness v2": re.compile(r"<dpiAwareness[^>]*>\s*PerMonitorV2\b"),
}
# The buttons keep the classic look the game always had: loading common
# controls 6 for the visual styles slowed the start under Wine for nothing.
MANIFEST_AVOIDS = {
    "a dependency on common controls 6": re.compile(r'name="Microsoft\.Windows\.Common-Controls"'),
}
# The files the designs name, served by the core from its table in the program's data.
DESIGN_FILES = ("banknotes.wmf", "about.ico")


def imports(objdump, exe):
    out = subprocess.run([objdump, "-p", str(exe)], check=True, capture_output=True, text=True).stdout
    return sorted({m.group(1).lower() for m in re.finditer(r"DLL Name: (\S+)", out)})


def main():
    exe, objdump, windres = Path(sys.argv[1]), sys.argv[2], sys.argv[3]
    resources_dir, workdir = Path(sys.argv[4]), Path(sys.argv[5])
    failures = []

    size = exe.stat().st_size
    print(f"size: {size} bytes ({size / 1024 / 1024:.2f} MB)")
    if size >= MAX_SIZE:
        failures.append(f"{exe.name} is {size} bytes, not under {MAX_SIZE}")

    dlls = imports(objdump, exe)
    print(f"imports: {', '.join(dlls)}")
    if not dlls:
        failures.append("no imports found: is this a PE file?")
    for dll in dlls:
        if dll not in SYSTEM_DLLS:
            failures.append(f"imports {dll}, which Windows does not ship")

    workdir.mkdir(parents=True, exist_ok=True)
    rc, res = workdir / "zanfiro-exe.rc", workdir / "zanfiro-exe.res"
    rc.unlink(missing_ok=True)
    res.unlink(missing_ok=True)
    # Through a script: windres writes a PE's resources straight to .res
    # with every language as 0, but keeps them in a script.
    subprocess.run([windres, "-i", str(exe), "-O", "rc", "-o", str(rc)], check=True)
    subprocess.run([windres, "-i", str(rc), "-O", "res", "-o", str(res)], check=True)
    resources = read_res(res.read_bytes())
    check_version(resources, failures)
    check_icon(resources, (resources_dir / "zanfiro.ico").read_bytes(), failures)

    manifests = [r for r in resources if r[0] == RT_MANIFEST and r[1] == 1]
    if len(manifests) != 1:
        failures.append(f"expected one application manifest (id 1), found {len(manifests)}")
    else:
        text = manifests[0][3].decode("utf-8")
        for what, pattern in MANIFEST_NEEDS.items():
            if not pattern.search(text):
                failures.append(f"the manifest does not ask for {what}")
        for what, pattern in MANIFEST_AVOIDS.items():
            if pattern.search(text):
                failures.append(f"the manifest has {what}")
        print(f"manifest: {', '.join(MANIFEST_NEEDS)}")

    program = exe.read_bytes()
    for name in DESIGN_FILES:
        if (resources_dir / name).read_bytes() not in program:
            failures.append(f"{name} is not compiled in byte for byte")

    for failure in failures:
        print(f"FAIL: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
