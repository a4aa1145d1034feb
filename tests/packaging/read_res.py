#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Compiles Zanfiro's Windows resource script with MinGW's windres and reads
the compiled .res back: the Italian version record and the program's icon.

    read_res.py ZANFIRO_RC ZANFIRO_ICO WORKDIR

Exits 77 (skipped) when windres is not installed.
"""

import shutil
import struct
import subprocess
import sys
from pathlib import Path

SKIP = 77
WINDRES = "x86_64-w64-mingw32-windres"
RT_ICON, RT_VERSION, RT_GROUP_ICON = 3, 16, 14
ITALIAN, UTF16 = 0x0410, 1200

EXPECTED_STRINGS = {
    "FileVersion": "1.00",
    "ProductVersion": "1.00",
    "InternalName": "Zanfiro",
    "OriginalFilename": "Zanfiro.exe",
    "ProductName": "Zanfiro",
}
# Free wording, but Explorer shows them, so they must be there.
NON_EMPTY_STRINGS = ("CompanyName", "FileDescription")


def align4(n):
    return (n + 3) & ~3


def utf16z(buf, pos):
    """A NUL-terminated UTF-16LE string at pos; returns it and the position
    just past the terminator."""
    end = pos
    while buf[end:end + 2] != b"\0\0":
        end += 2
        if end >= len(buf):
            raise ValueError(f"unterminated string at {pos:#x}")
    return buf[pos:end].decode("utf-16-le"), end + 2


def name_or_id(buf, pos):
    if struct.unpack_from("<H", buf, pos)[0] == 0xFFFF:
        return struct.unpack_from("<H", buf, pos + 2)[0], pos + 4
    return utf16z(buf, pos)


def read_res(data):
    """Every resource in a 32-bit .res file as (type, name, language, bytes).
    The file opens with an empty entry that marks it as 32-bit; it is left out."""
    out = []
    pos = 0
    while pos < len(data):
        size, header = struct.unpack_from("<II", data, pos)
        rtype, p = name_or_id(data, pos + 8)
        name, p = name_or_id(data, p)
        p = align4(p)
        _data_version, _flags, lang = struct.unpack_from("<IHH", data, p)
        if p + 16 != pos + header:
            raise ValueError(f"resource header at {pos:#x} has a bad size")
        payload = data[pos + header:pos + header + size]
        if len(payload) != size:
            raise ValueError(f"resource at {pos:#x} runs past the end of the file")
        if not (rtype == 0 and size == 0):
            out.append((rtype, name, lang, payload))
        pos = align4(pos + header + size)
    return out


def read_version_node(buf, pos):
    """One node of a VS_VERSIONINFO tree: (key, value, children), and where
    it ends. Text values (type 1) are decoded; binary ones kept as bytes."""
    length, value_length, vtype = struct.unpack_from("<HHH", buf, pos)
    end = pos + length
    if length < 6 or end > len(buf):
        raise ValueError(f"version node at {pos:#x} has a bad length {length}")
    key, p = utf16z(buf, pos + 6)
    p = align4(p)
    if vtype == 1:
        # The length counts characters here, but compilers disagree on the
        # terminator, so read up to it instead.
        value = utf16z(buf, p)[0] if value_length else ""
        p += 2 * value_length
    else:
        value = buf[p:p + value_length]
        p += value_length
    children = []
    p = align4(p)
    while p < end:
        child, child_end = read_version_node(buf, p)
        children.append(child)
        p = align4(child_end)
    return (key, value, children), end


def version_quad(ms, ls):
    return (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)


def check_version(resources, failures):
    records = [r for r in resources if r[0] == RT_VERSION]
    if len(records) != 1:
        failures.append(f"expected one version record, found {len(records)}")
        return
    _, _, lang, data = records[0]
    if lang != ITALIAN:
        failures.append(f"version record language is {lang:#06x}, not Italian {ITALIAN:#06x}")

    (key, fixed, children), _ = read_version_node(data, 0)
    if key != "VS_VERSION_INFO" or len(fixed) != 52:
        failures.append(f"root is {key!r} with {len(fixed)} bytes of fixed info")
        return
    fields = struct.unpack("<13I", fixed)
    if fields[0] != 0xFEEF04BD:
        failures.append(f"fixed info signature is {fields[0]:#x}")
    for label, ms, ls in (("FILEVERSION", fields[2], fields[3]),
                          ("PRODUCTVERSION", fields[4], fields[5])):
        if version_quad(ms, ls) != (1, 0, 0, 0):
            failures.append(f"{label} is {version_quad(ms, ls)}, not (1, 0, 0, 0)")
    if fields[9] != 1:
        failures.append(f"file type is {fields[9]}, not an application (1)")

    blocks = {child[0]: child for child in children}
    tables = blocks.get("StringFileInfo", (None, None, []))[2]
    if [t[0].upper() for t in tables] != ["041004B0"]:
        failures.append(f"string tables are {[t[0] for t in tables]}, not just 041004B0")
    strings = {s[0]: s[1] for t in tables for s in t[2]}
    for name, want in EXPECTED_STRINGS.items():
        if strings.get(name) != want:
            failures.append(f"{name} is {strings.get(name)!r}, not {want!r}")
    for name in NON_EMPTY_STRINGS:
        if not strings.get(name, "").strip():
            failures.append(f"{name} is missing or empty")

    variables = {v[0]: v[1] for v in blocks.get("VarFileInfo", (None, None, []))[2]}
    raw = variables.get("Translation", b"")
    pairs = [struct.unpack_from("<HH", raw, i) for i in range(0, len(raw) - 3, 4)]
    if pairs != [(ITALIAN, UTF16)]:
        failures.append(f"Translation is {pairs}, not [({ITALIAN:#06x}, {UTF16})]")
    print(f"version record: {version_quad(fields[2], fields[3])}, strings {strings}, "
          f"translation {pairs}")


def check_icon(resources, ico, failures):
    """The group icon must list every image of zanfiro.ico, and each image
    must be stored byte for byte."""
    _, kind, count = struct.unpack_from("<HHH", ico, 0)
    wanted = []
    for i in range(count):
        w, h, colours, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * i)
        wanted.append(((w, h, colours), ico[offset:offset + size]))

    groups = [r for r in resources if r[0] == RT_GROUP_ICON]
    if len(groups) != 1:
        failures.append(f"expected one icon group, found {len(groups)}")
        return
    group = groups[0][3]
    images = {r[1]: r[3] for r in resources if r[0] == RT_ICON}
    _, gkind, gcount = struct.unpack_from("<HHH", group, 0)
    if (gkind, gcount) != (kind, count):
        failures.append(f"icon group has {gcount} images, zanfiro.ico {count}")
        return
    for i, (want_shape, want_bytes) in enumerate(wanted):
        w, h, colours, _, _, _, _, ident = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        if (w, h, colours) != want_shape:
            failures.append(f"icon image {i} is {(w, h, colours)}, not {want_shape}")
        if images.get(ident) != want_bytes:
            failures.append(f"icon image {i} (id {ident}) differs from zanfiro.ico")
    print(f"icon: {count} images, {[shape for shape, _ in wanted]}")


def compile_rc(windres, rc, res):
    command = [windres, "-J", "rc", "-O", "res", "-i", str(rc), "-o", str(res)]
    # windres preprocesses with MinGW's gcc; without it the host's cpp does
    # the same for a script that includes no headers.
    if not shutil.which("x86_64-w64-mingw32-gcc"):
        cpp = shutil.which("cpp")
        if not cpp:
            sys.exit("neither x86_64-w64-mingw32-gcc nor cpp is installed to preprocess the script")
        command[1:1] = [f"--preprocessor={cpp}", "--preprocessor-arg=-DRC_INVOKED"]
    subprocess.run(command, check=True)


def main():
    rc, ico, workdir = (Path(a) for a in sys.argv[1:4])
    windres = shutil.which(WINDRES)
    if not windres:
        print(f"{WINDRES} is not installed (package binutils-mingw-w64-x86-64)")
        return SKIP
    workdir.mkdir(parents=True, exist_ok=True)
    res = workdir / "zanfiro.res"
    res.unlink(missing_ok=True)
    compile_rc(windres, rc, res)

    resources = read_res(res.read_bytes())
    failures = []
    check_version(resources, failures)
    check_icon(resources, ico.read_bytes(), failures)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
