#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Holds each mode of scripts/setup.sh against what its configure steps find.

    check_setup_packages.py SOURCE_DIR SCRATCH_DIR
    check_setup_packages.py --self-test

For each mode, every preset that mode's script builds is configured afresh in
an empty environment. Everything a find_*() call of the project's CMake files
asks for as REQUIRED, and the compiler, build tool and toolchain, is read back
from the cache, and the Debian package that owns each file must come with the
mode's list: named there, pulled in by it (Depends, Pre-Depends), or part of
every Debian system (essential or of required priority).

So a new REQUIRED find whose package the setup does not install fails here,
on a machine that has the package, before a fresh machine finds out.
"""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

# Which presets each mode's script configures (scripts/run.sh, scripts/test.sh).
MODES = {
    "": ["release"],
    "--web": ["web-page"],
    "--test": ["ci", "asan", "windows", "web", "fuzz"],
}

# Cache entries that name the tools every configure step uses.
TOOL_ENTRIES = ("CMAKE_CXX_COMPILER", "CMAKE_C_COMPILER", "CMAKE_MAKE_PROGRAM", "CMAKE_RC_COMPILER",
                "CMAKE_TOOLCHAIN_FILE", "CMAKE_CROSSCOMPILING_EMULATOR")

FIND_CALL = re.compile(r"\bfind_(program|path|file|library|package)\s*\(([^)]*)\)", re.S | re.I)


def setup_packages(source, mode):
    """The package list scripts/setup.sh installs for a mode, as the script prints it."""
    out = subprocess.run(["sh", str(source / "scripts/setup.sh"), "--list", *([mode] if mode else [])],
                         check=True, capture_output=True, text=True).stdout
    return set(out.split())


def required_finds(source):
    """(kind, variable-or-package, arguments) of every REQUIRED find_*() in the project's CMake code."""
    files = [source / "CMakeLists.txt", *sorted((source / "cmake").glob("*.cmake"))]
    for folder in ("runtime", "tests", "bench", "packaging", "game", "info"):
        files += sorted((source / folder).rglob("CMakeLists.txt"))
    finds = []
    for path in files:
        if "node_modules" in path.parts:
            continue
        text = re.sub(r"#[^\n]*", "", path.read_text())
        for kind, args in FIND_CALL.findall(text):
            words = args.split()
            if "REQUIRED" in words:
                finds.append((kind.lower(), words[0], words[1:]))
    return finds


def cache_entries(text):
    """A CMakeCache.txt's NAME:TYPE=VALUE lines as {NAME: VALUE}."""
    entries = {}
    for line in text.splitlines():
        m = re.match(r"([^#/][^:=]*):(\w+)=(.*)", line)
        if m:
            entries[m.group(1)] = m.group(3)
    return entries


def names_pattern(name):
    """A cache name with ${...} parts (find_file(ZANFIRO_FONT_${stem} ...)) as a regex."""
    return re.compile("".join(".+" if part.startswith("${") else re.escape(part)
                              for part in re.split(r"(\$\{[^}]*\})", name)) + "$")


def wanted_paths(finds, entries):
    """(what, path) for every file the configure step found and relies on."""
    wanted = []
    for name in TOOL_ENTRIES:
        for value in entries.get(name, "").split(";"):
            if value.startswith("/"):
                wanted.append((name, value))
    for kind, first, args in finds:
        if kind == "package":
            components = [a for a in args if re.fullmatch(r"[A-Za-z]\w*", a) and a not in
                          ("REQUIRED", "COMPONENTS", "CONFIG", "MODULE", "QUIET", "OPTIONAL_COMPONENTS")]
            keys = [f"{first}_DIR", f"{first}_EXECUTABLE", f"{first}_LIBRARY", f"{first}_INCLUDE_DIR",
                    f"{first}_{first}_LIB"]
            for c in components:
                keys += [f"{first}{c}_DIR", f"{first}_{c}_LIB"]
            wanted += [(f"find_package({first})", entries[k]) for k in keys if k in entries]
            continue
        pattern = names_pattern(first)
        for name, value in entries.items():
            if not pattern.match(name) or not value.startswith("/") or value.endswith("NOTFOUND"):
                continue
            if kind == "path":
                # find_path gives the folder: the file asked for is what must be there.
                names = [a for a in args if not a.isupper() and not a.startswith("/") and "$" not in a]
                wanted += [(name, os.path.join(value, names[0]))] if names else [(name, value)]
            else:
                wanted.append((name, value))
    return wanted


def owners(path, source, scratch):
    """The packages owning a file, following links; None for the project's own
    files and for plain folders (an include folder belongs to hundreds)."""
    real = os.path.realpath(path)
    candidates = [path, real]
    # Merged /usr: dpkg may know /bin/gzip where the search found /usr/bin/gzip.
    candidates += [c[len("/usr"):] for c in (path, real) if re.match(r"/usr/(s?bin|lib)\b", c)]
    for candidate in candidates:
        if candidate.startswith((str(source) + "/", str(scratch) + "/")):
            return None
        if os.path.isdir(candidate):
            # A package's CMake folder: its config file says whose it is.
            configs = sorted(Path(candidate).glob("*[Cc]onfig.cmake"))
            if not configs:
                return None
            candidate = str(configs[0])
        res = subprocess.run(["dpkg-query", "-S", candidate], capture_output=True, text=True)
        found = set()
        for line in res.stdout.splitlines():
            if line.startswith("diversion "):
                continue
            pkgs, _, _ = line.partition(": ")
            found |= {p.strip().split(":")[0] for p in pkgs.split(",")}
        if found:
            return found
    return set()


class Installed:
    """What dpkg knows of the installed packages: dependencies, provides, priority."""

    def __init__(self, status_text=None):
        if status_text is None:
            status_text = subprocess.run(
                ["dpkg-query", "-W", "-f=${Package}\t${Status}\t${Essential}\t${Priority}\t${Provides}\t"
                 "${Pre-Depends}\t${Depends}\n"], check=True, capture_output=True, text=True).stdout
        self.depends, self.providers, self.base = {}, {}, set()
        for line in status_text.splitlines():
            pkg, status, essential, priority, provides, predepends, depends = line.split("\t")
            if not status.endswith(" installed"):
                continue
            if essential == "yes" or priority == "required":
                self.base.add(pkg)
            for p in self.split(provides):
                self.providers.setdefault(p[0], set()).add(pkg)
            self.depends[pkg] = self.split(predepends) + self.split(depends)

    @staticmethod
    def split(field):
        """A dependency field as a list of alternatives, each a list of names."""
        return [[re.split(r"[\s(:]", alt.strip())[0] for alt in clause.split("|")]
                for clause in field.split(",") if clause.strip()]

    def resolve(self, name):
        if name in self.depends:
            return {name}
        return self.providers.get(name, set())

    def closure(self, names):
        """The named packages and everything they pull in, as installed here."""
        seen, todo = set(), list(names)
        while todo:
            for pkg in self.resolve(todo.pop()):
                if pkg not in seen:
                    seen.add(pkg)
                    for alternatives in self.depends[pkg]:
                        # apt takes the first alternative it can: the first installed here.
                        chosen = [p for a in alternatives for p in self.resolve(a)]
                        if chosen and not any(p in seen for p in chosen):
                            todo.append(chosen[0])
        return seen | self.base


def check(source, scratch):
    installed = Installed()
    finds = required_finds(source)
    failures = []
    env = {"PATH": "/usr/local/bin:/usr/bin:/bin", "HOME": str(scratch / "home"), "LANG": "C.UTF-8"}
    for mode, presets in MODES.items():
        listed = setup_packages(source, mode)
        unknown = sorted(p for p in listed if not installed.resolve(p))
        if unknown:
            failures.append(f"setup.sh {mode or '(game)'} lists packages not installed here: {unknown}")
        have = installed.closure(listed)
        for preset in presets:
            build = scratch / preset
            shutil.rmtree(build, ignore_errors=True)
            res = subprocess.run(["cmake", "--preset", preset, "-B", str(build)], cwd=source, env=env,
                                 capture_output=True, text=True)
            if res.returncode != 0:
                failures.append(f"cmake --preset {preset} failed:\n{res.stdout[-2000:]}{res.stderr[-2000:]}")
                continue
            for what, path in wanted_paths(finds, cache_entries((build / "CMakeCache.txt").read_text())):
                pkgs = owners(path, source, scratch)
                if pkgs is None:
                    continue
                if not pkgs:
                    failures.append(f"{preset}: {what} = {path} belongs to no Debian package")
                elif not pkgs & have:
                    failures.append(f"{preset}: {what} = {path} comes from {', '.join(sorted(pkgs))}, "
                                    f"which scripts/setup.sh {mode or '(game)'} does not install")
            print(f"{preset}: checked against setup.sh {mode or '(game)'}")
    return failures


def self_test():
    status = "\n".join([
        "a\tinstall ok installed\tno\toptional\t\t\tb, c | d",
        "b\tinstall ok installed\tno\toptional\tv\t\t",
        "c\tinstall ok installed\tno\toptional\t\t\tw",
        "d\tinstall ok installed\tno\toptional\t\t\t",
        "e\tinstall ok installed\tno\toptional\t\t\t",
        "f\tinstall ok installed\tno\toptional\tw\t\t",
        "g\tinstall ok installed\tyes\trequired\t\t\t",
        "h\tdeinstall ok config-files\tno\toptional\t\t\t",
    ])
    got = Installed(status).closure({"a"})
    assert got == {"a", "b", "c", "f", "g"}, got
    entries = cache_entries("ZANFIRO_FONT_ComicNeue-Bold:FILEPATH=/x/ComicNeue-Bold.otf\n"
                                 "DOCTEST_INCLUDE_DIR:PATH=/usr/include\n"
                                 "X11_Xft_LIB:FILEPATH=/usr/lib/libXft.so\n"
                                 "X11_xcb_LIB:FILEPATH=/usr/lib/libxcb.so\n"
                                 "CMAKE_CROSSCOMPILING_EMULATOR:STRING=/usr/bin/node;--no-experimental-fetch\n")
    finds = [("file", "ZANFIRO_FONT_${stem}", ["${face}", "REQUIRED"]),
             ("path", "DOCTEST_INCLUDE_DIR", ["doctest/doctest.h", "REQUIRED"]),
             ("package", "X11", ["REQUIRED", "COMPONENTS", "xcb"])]
    got = sorted(p for _, p in wanted_paths(finds, entries))
    assert got == ["/usr/bin/node", "/usr/include/doctest/doctest.h", "/usr/lib/libxcb.so",
                   "/x/ComicNeue-Bold.otf"], got
    print("self-test passed")


def main():
    if sys.argv[1:] == ["--self-test"]:
        self_test()
        return 0
    source, scratch = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    scratch.mkdir(parents=True, exist_ok=True)
    failures = check(source, scratch)
    for f in failures:
        print(f"FAIL: {f}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
