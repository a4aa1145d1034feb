#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The core, game/ and info/ know no window system: none of their files is
compiled with a Qt (or any backend's) include path, and none includes a Qt
header. Reads the build's compile_commands.json."""
import json
import re
import sys
from pathlib import Path

source_dir = Path(sys.argv[1]).resolve()
commands = json.loads(Path(sys.argv[2]).read_text())


def is_platform_free(path):
    rel = path.relative_to(source_dir).as_posix()
    if rel.startswith(("game/", "info/")):
        return True
    return rel.startswith("runtime/") and rel.count("/") == 1


failures = []
checked = 0
for entry in commands:
    path = Path(entry["file"]).resolve()
    try:
        if not is_platform_free(path):
            continue
    except ValueError:
        continue
    checked += 1
    command = entry.get("command") or " ".join(entry.get("arguments", []))
    if re.search(r"(?i)[/\\]qt6?[/\\]|Qt6|QtCore|QtWidgets", command):
        failures.append(f"{path.relative_to(source_dir)} is compiled with Qt on its include path")
for path in sorted(source_dir.glob("runtime/*.[ch]pp")) + sorted(source_dir.glob("game/*")) + sorted(source_dir.glob("info/*")):
    if re.search(r"^\s*#\s*include\s*[<\"]Q", path.read_text(errors="replace"), re.M):
        failures.append(f"{path.relative_to(source_dir)} includes a Qt header")

if checked == 0:
    failures.append("no platform-free file found in compile_commands.json")
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
