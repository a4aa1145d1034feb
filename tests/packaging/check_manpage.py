#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Holds the manual page that ships against the options the program lets
through for Qt: man renders it without a warning, and its OPZIONI section
names every option of the table and no other, giving the value of each
option it describes.

    check_manpage.py PAGE LIST_OPTIONS

PAGE is the built zanfiro.6.gz, the file the install and the package take;
LIST_OPTIONS prints the table, one option a line (see list_options.cpp).
"""

import os
import re
import sys

from shipped import run, tool

# Options of the program's own, which the table does not hold.
OWN = {"-h", "--help", "--version"}


def table(lister):
    rows = []
    for line in run(lister, echo=False).stdout.splitlines():
        name, value_name, described = line.split("\t")
        rows.append((name, None if value_name == "-" else value_name, described == "1"))
    if not rows:
        sys.exit(f"{lister} listed no option")
    return rows


def render(page, warnings=False):
    """The page as man shows it on an 80-column terminal, as plain text."""
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80", MANROFFSEQ="")
    env.pop("MAN_KEEP_FORMATTING", None)
    man = tool("man", "man-db")
    if warnings:
        # What lintian runs on every page: groff's warnings on stderr.
        return run(man, "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page, env=env, echo=False).stderr
    return run(man, "-l", page, env=env, echo=False).stdout


def main():
    page, lister = sys.argv[1], sys.argv[2]
    rows = table(lister)
    failures = []

    warnings = render(page, warnings=True).strip()
    if warnings:
        failures.append(f"man warns of the page:\n{warnings}")

    text = render(page)
    section = re.search(r"^OPZIONI\n(.*?)^\S", text, re.S | re.M)
    if not section:
        sys.exit(f"no OPZIONI section in {page}:\n{text}")
    options = section.group(1)
    # Groff has no cause to break an option's name (the page turns hyphenation off).
    shown = set(re.findall(r"(?<![\w-])--?[a-z][\w-]*", options))

    for name, value_name, described in rows:
        if f"-{name}" not in shown:
            failures.append(f"-{name} is in the table but not in the manual page")
        elif described and value_name and not re.search(rf"(?<![\w-])-{name} {re.escape(value_name)}\s", options):
            failures.append(f"the manual page describes -{name} without its value {value_name!r}")
    for stray in sorted(shown - OWN - {f"-{name}" for name, _, _ in rows}):
        failures.append(f"{stray} is in the manual page but not in the table")

    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(f"the manual page names all {len(rows)} options of the table")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
