#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Holds one real window of the Windows program, as wininfo read it back
through the Win32 API, against the core's plan of it (zanfiro_plantable).

    plan_conformance.py PLANS FORM CONTROLS [--tabbed ID ...] [--written NAME ...]

PLANS is plantable's JSON, FORM the form's name in it, CONTROLS what
"wininfo controls" printed for its window. --tabbed gives the control ids
that had the focus after each Tab, one Tab for each control in the focus
order; --written names controls whose text or visibility the program's
procedures changed since the window opened, whose plan values no longer hold.
Prints each difference and exits 1 if there is any.
"""

import argparse
import json
import sys

FIRST_CONTROL_ID = 100  # runtime/win32/dialogkeys.hpp

# Active Accessibility's roles for the plan's role names.
ROLES = {
    "window": 0x09,
    "dialog": 0x12,
    "push button": 0x2B,
    "static text": 0x29,
    "graphic": 0x28,
    "separator": 0x15,
}

# Styles (winuser.h).
WS_EX_CLIENTEDGE = 0x200
SS_TYPEMASK, SS_OWNERDRAW = 0x1F, 0xD
SS_NOPREFIX = 0x80
FW_NORMAL, FW_BOLD = 400, 700
# The face GDI maps to the system's own sans when the plan names no family.
SYSTEM_SANS = "MS Shell Dlg 2"


def compare(plan, seen, tabbed, written):
    problems = []

    def differ(what, want, got):
        if want != got:
            problems.append(f"{what}: the plan has {want!r}, the window {got!r}")

    differ("title", plan["title"], seen["title"])
    differ("client size", (plan["clientWidth"], plan["clientHeight"]), (seen["clientWidth"], seen["clientHeight"]))
    differ("window role", ROLES[plan["role"]], seen["role"])
    differ("owned, so off the taskbar", plan["role"] == "dialog", bool(seen["owned"]))

    children = {child["id"]: child for child in seen["controls"]}
    for index, control in enumerate(plan["controls"]):
        name = control["name"]
        child = children.get(FIRST_CONTROL_ID + index)
        if child is None:
            problems.append(f"{name}: no child window with id {FIRST_CONTROL_ID + index}")
            continue
        at = f"{name}"
        differ(f"{at} rect", control["rect"], child["rect"])
        widget = control["widget"]
        differ(f"{at} class", "Button" if widget == "button" else "Static", child["class"])
        differ(f"{at} accessible role", ROLES[control["role"]], child["role"])
        differ(f"{at} enabled", control["enabled"], bool(child["enabled"]))
        if name not in written:
            differ(f"{at} visible", control["visible"], bool(child["visible"]))
        has_caption = widget in ("text", "button")
        if has_caption and name not in written:
            differ(f"{at} text", control["caption"]["text"], child["text"])
        if name not in written or control["accessibleName"]:
            want_name = control["accessibleName"] or (control["caption"]["shown"] if has_caption else "")
            differ(f"{at} accessible name", want_name, child["name"])
        if widget == "text":
            # Every label draws itself, where the Linux build lays its text out.
            differ(f"{at} static style", SS_OWNERDRAW, child["style"] & SS_TYPEMASK)
            differ(f"{at} prefix off", True, bool(child["style"] & SS_NOPREFIX))
        if widget != "icon":
            # A picture box draws its sunken frame itself, inside its box.
            differ(f"{at} sunken edge", control["frame"] == "sunken", bool(child["exStyle"] & WS_EX_CLIENTEDGE))
        if has_caption:
            font = control["font"]
            got = child["font"]
            if got is None:
                problems.append(f"{at}: no font read back")
            else:
                differ(f"{at} font family", font["family"] or SYSTEM_SANS, got["face"])
                differ(f"{at} font weight", FW_BOLD if font["bold"] else FW_NORMAL, got["weight"])
                differ(f"{at} font pixel size", -font["pixelSize"], got["height"])

    default = plan["defaultControl"]
    differ("default button (DM_GETDEFID)", -1 if default is None else FIRST_CONTROL_ID + default, seen["defaultId"])
    first = plan["firstFocus"]
    differ("focus", -1 if first is None else FIRST_CONTROL_ID + first, seen["focusId"])
    if tabbed is not None:
        order = [i for i in plan["focusOrder"] if plan["controls"][i]["visible"]]
        if first in order:
            start = order.index(first)
            order = order[start + 1:] + order[: start + 1]
        differ("focus after each Tab", [FIRST_CONTROL_ID + i for i in order], tabbed)
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("plans")
    parser.add_argument("form")
    parser.add_argument("controls")
    parser.add_argument("--tabbed", nargs="*", type=int)
    parser.add_argument("--written", nargs="*", default=[])
    args = parser.parse_args()
    with open(args.plans, encoding="utf-8") as f:
        plan = json.load(f)[args.form]
    with open(args.controls, encoding="utf-8") as f:
        seen = json.load(f)
    problems = compare(plan, seen, args.tabbed, set(args.written))
    for problem in problems:
        print(f"{args.form}: {problem}")
    if not problems:
        print(f"{args.form}: {len(plan['controls'])} controls as planned")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
