#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs Debian's hardening-check on the built program.

    check_hardening.py BINARY CONFIG

Position-independence, the stack protector, RELRO and immediate binding must
all be there. Fortify needs optimisation, so a Debug build is not asked for
it; otherwise "no protected functions found" passes (nothing the program
calls had a checked variant to use), but finding only unchecked calls fails.
"""

import sys

from shipped import run, tool

REQUIRED = (
    "Position Independent Executable",
    "Stack protected",
    "Read-only relocations",
    "Immediate binding",
)
FORTIFY = "Fortify Source functions"


def main():
    binary, config = sys.argv[1], sys.argv[2]
    done = run(tool("hardening-check", "devscripts"), "--verbose", binary, check=False)
    report = {}
    for line in done.stdout.splitlines():
        name, sep, value = line.strip().partition(": ")
        if sep:
            report[name] = value

    failures = [f"{name}: {report.get(name, 'not reported')}"
                for name in REQUIRED if not report.get(name, "").startswith("yes")]
    fortify = report.get(FORTIFY, "not reported")
    if config != "Debug" and not (fortify.startswith("yes")
                                  or fortify.startswith("unknown, no protected functions found")):
        failures.append(f"{FORTIFY}: {fortify}")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
