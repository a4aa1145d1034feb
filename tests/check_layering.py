#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The core, game/ and info/ know no window system: none of their files is
compiled with Qt on its include path, and none includes a header of Qt, of
Windows or of emscripten. Reads the build's compile_commands.json; with
--self-test, checks that the header rule catches each kind of include."""
import json
import re
import sys
from pathlib import Path

# Headers of a window system, by the first part of the name included.
WINDOW_SYSTEM_INCLUDE = re.compile(
    r"""^\s*\#\s*include\s*[<"]\s*(
        Q[A-Za-z]*(/|>|")            # Qt's classes and modules: <QWidget>, <QtCore/...>
      | (?i:windows|winuser|wingdi|commctrl|oleacc|uiautomation)\.h   # file names Windows compares without case
      | emscripten(\.h|/)            # <emscripten.h>, <emscripten/html5.h>, <emscripten/bind.h>
    )""",
    re.M | re.X,
)


def window_system_includes(text):
    return [m.group(0).strip() for m in WINDOW_SYSTEM_INCLUDE.finditer(text)]


def self_test():
    caught = ["#include <QWidget>", "#include <QtCore/QString>", '#include "QLabel"', "#include <windows.h>",
              "#include <Windows.h>", "#  include <emscripten.h>", "#include <emscripten/html5.h>"]
    passed = ["#include <queue>", "#include <string>", '#include "runtime/form.hpp"', "// #include <windows.h> in prose"]
    bad = [line for line in caught if not window_system_includes(line)]
    bad += [line for line in passed if window_system_includes(line)]
    for line in bad:
        print(f"self-test: wrong verdict for {line!r}")
    return 1 if bad else 0


def is_platform_free(source_dir, path):
    rel = path.relative_to(source_dir).as_posix()
    if rel.startswith(("game/", "info/")):
        return True
    return rel.startswith("runtime/") and rel.count("/") == 1


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    source_dir = Path(sys.argv[1]).resolve()
    commands = json.loads(Path(sys.argv[2]).read_text())
    failures = []
    checked = 0
    for entry in commands:
        path = Path(entry["file"]).resolve()
        try:
            if not is_platform_free(source_dir, path):
                continue
        except ValueError:
            continue
        checked += 1
        command = entry.get("command") or " ".join(entry.get("arguments", []))
        if re.search(r"(?i)[/\\]qt6?[/\\]|Qt6|QtCore|QtWidgets", command):
            failures.append(f"{path.relative_to(source_dir)} is compiled with Qt on its include path")
    sources = sorted(source_dir.glob("runtime/*.[ch]pp")) + sorted(source_dir.glob("game/*")) + sorted(
        source_dir.glob("info/*"))
    for path in sources:
        for include in window_system_includes(path.read_text(errors="replace")):
            failures.append(f"{path.relative_to(source_dir)} includes a window system's header: {include}")
    if checked == 0:
        failures.append("no platform-free file found in compile_commands.json")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
