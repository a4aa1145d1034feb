#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Every test of the build starts from the clean environment of
tests/CMakeLists.txt: a directory whose tests missed it would run them with
the caller's display, Qt settings and home folder.

    check_environment.py CTEST BUILD_DIR
"""

import json
import subprocess
import sys

# Two of the changes zanfiro_clean_test_environment() makes, standing for all.
MARKS = ("DISPLAY=unset:", "HOME=set:")


def main():
    ctest, build = sys.argv[1], sys.argv[2]
    listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"],
                             check=True, capture_output=True, text=True).stdout
    tests = json.loads(listing)["tests"]
    missing = []
    for test in tests:
        changes = next((p["value"] for p in test.get("properties", [])
                        if p["name"] == "ENVIRONMENT_MODIFICATION"), [])
        if not all(any(c.startswith(mark) for c in changes) for mark in MARKS):
            missing.append(test["name"])
    for name in missing:
        print(f"{name} runs in the caller's environment: its directory does not call "
              "zanfiro_clean_test_environment()")
    print(f"{len(tests) - len(missing)} of {len(tests)} tests start from the clean environment")
    return 1 if missing or not tests else 0


if __name__ == "__main__":
    sys.exit(main())
