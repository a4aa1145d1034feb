#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The real windows against the core's plan: the built program in a private
Xvfb and D-Bus session with AT-SPI, each window read back through its
accessible tree and held against what zanfiro_plantable prints for the font
families fontconfig lists here.

    conformance.py PROGRAM PLANTABLE

For the main window after a spin, the instructions window and System Info,
as each opens: the window's role, title, client size and place; and for every
control, in stacking order, its role, name, text, rectangle in client
coordinates (logical pixels at 96 dpi), a text's font family and weight,
whether it shows and takes the focus, the default button, and the focus order
as Tab walks it. Esc then shows the cancel buttons: it leaves System Info,
which has none, open and closes the instructions from their icon. A button
offers no text attributes; the Qt tests hold the buttons' real fonts against
the plan. Exits 77 (skipped) where AT-SPI, xdotool, fontconfig or Xvfb are
missing.
"""

import json
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_session import WITH_XVFB, Failure, missing_tools, poll, press, run_in_session  # noqa: E402

INNER_SECONDS = 60

# The plan's roles as AT-SPI names them; the other platforms' tests map the
# same roles to their own names.
ROLES = {"window": "frame", "dialog": "dialog", "push button": "push button",
         "static text": "label", "graphic": "image", "separator": "separator"}


def say(*args):
    print("conformance:", *args, flush=True)


def outer(program, plantable):
    missing = missing_tools(("dbus-run-session", "xdotool", "fc-list"))
    if missing:
        say("missing", ", ".join(missing) + "; skipping (scripts/setup.sh --test installs them)")
        return 77
    for path in (program, plantable):
        if not os.access(path, os.X_OK):
            say("no program at", path)
            return 2
    if os.environ.get("ZANFIRO_XVFB_FOR_PID") != str(os.getpid()):
        # At 96 dpi, where a logical pixel is a device pixel.
        os.execv(WITH_XVFB, [WITH_XVFB, "--dpi", "96", sys.executable, os.path.abspath(__file__),
                             program, plantable])
    return run_in_session(__file__, [program, plantable], "zanfiro-conformance.", INNER_SECONDS, say)


# ---------------------------------------------------------------- inside the session

def installed_families():
    """Every family fontconfig lists, each of a font's names."""
    out = subprocess.run(["fc-list", ":", "family"], capture_output=True, text=True, check=True).stdout
    return sorted({name.strip() for line in out.splitlines() for name in line.split(",") if name.strip()})


class Run:
    def __init__(self, program, tmp):
        self.program = program
        self.tmp = tmp
        self.game = None
        self.deadline = time.monotonic() + INNER_SECONDS

    def poll(self, seconds, check, what):
        return poll(seconds, self.deadline, self.game, check, what)

    def start(self):
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.game = subprocess.Popen([self.program], env=env, stdout=open(os.path.join(self.tmp, "app.log"), "w"),
                                     stderr=subprocess.STDOUT)

    def stop(self):
        if self.game and self.game.poll() is None:
            self.game.terminate()
            try:
                self.game.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.game.kill()
                self.game.wait()


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=10, check=True).stdout


def focus_x_window(title):
    """Without a window manager only an explicit request moves the keyboard."""
    ids = xdotool("search", "--onlyvisible", "--name", "^" + re.escape(title) + "$").split()
    if len(ids) != 1:
        raise Failure(f"xdotool finds {len(ids)} windows titled {title!r}")
    xdotool("windowfocus", "--sync", ids[0])


def controls_of(window):
    """The window's accessible children that are controls, in Qt's order, which is the stacking order."""
    return [c for c in window if c is not None and c.getRoleName() != "notification"]


def expected_name(control):
    if control["accessibleName"]:
        return control["accessibleName"]
    if control["widget"] in ("text", "button"):
        return control["caption"]["shown"]
    return ""


def text_of(node):
    try:
        t = node.queryText()
    except NotImplementedError:
        return None
    return t.getText(0, t.characterCount)


def font_of(node):
    """The family and boldness a text is drawn in, from its text attributes."""
    attributes = dict(item.split(":", 1) for item in node.queryText().getAttributes(0)[0].split(";") if ":" in item)
    return attributes.get("family-name", "").strip('"'), attributes.get("weight") in ("bold", "700")


def focused_index(window, plan):
    import pyatspi
    for k, child in enumerate(controls_of(window)):
        if child.getState().contains(pyatspi.STATE_FOCUSED):
            return plan["stacking"][k]
    return None


def check_window(run, window, plan, procedures_ran):
    """Every difference between the window as AT-SPI reads it and its plan."""
    import pyatspi
    wrong = []
    role = window.getRoleName()
    if role != ROLES[plan["role"]]:
        wrong.append(f"window role {role!r}, plan {ROLES[plan['role']]!r}")
    if window.name != plan["title"]:
        wrong.append(f"window title {window.name!r}, plan {plan['title']!r}")
    # Qt 6.4 gives a dialog's children wrong window coordinates; the
    # desktop's are right, and without a window manager the window's own
    # corner on the desktop is its client area's.
    wx, wy, ww, wh = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if (ww, wh) != (plan["clientWidth"], plan["clientHeight"]):
        wrong.append(f"client area {ww}x{wh}, plan {plan['clientWidth']}x{plan['clientHeight']}")
    if plan["origin"] and (wx, wy) != (plan["origin"]["x"], plan["origin"]["y"]):
        wrong.append(f"client area at {wx},{wy}, plan {plan['origin']['x']},{plan['origin']['y']}")

    children = controls_of(window)
    if len(children) != len(plan["controls"]):
        wrong.append(f"{len(children)} controls, plan {len(plan['controls'])}")
    focused = None
    for k, child in enumerate(children[:len(plan["stacking"])]):
        c = plan["controls"][plan["stacking"][k]]
        where = f"{c['name']} ({k + 1}. from the bottom)"
        state = child.getState()
        if child.getRoleName() != ROLES[c["role"]]:
            wrong.append(f"{where}: role {child.getRoleName()!r}, plan {ROLES[c['role']]!r}")
        # A procedure writes a live control's caption; the name a plan gives stays.
        if not c["live"] or c["accessibleName"]:
            if child.name != expected_name(c):
                wrong.append(f"{where}: name {child.name!r}, plan {expected_name(c)!r}")
        if c["widget"] == "text" and not c["live"] and text_of(child) != c["caption"]["shown"]:
            wrong.append(f"{where}: text {text_of(child)!r}, plan {c['caption']['shown']!r}")
        if c["widget"] == "text":
            family, bold = font_of(child)
            # An empty family is the system's own sans, whatever it is called.
            if c["font"]["family"] and family != c["font"]["family"]:
                wrong.append(f"{where}: drawn in {family!r}, plan {c['font']['family']!r}")
            if bold != c["font"]["bold"]:
                wrong.append(f"{where}: {'' if bold else 'not '}bold, plan {'' if c['font']['bold'] else 'not '}bold")
        showing = state.contains(pyatspi.STATE_SHOWING)
        # Procedures show what the design hides (the win) and hide it again.
        if showing != c["visible"] and (c["visible"] or not procedures_ran):
            wrong.append(f"{where}: {'shows' if showing else 'hidden'}, plan {'shown' if c['visible'] else 'hidden'}")
        if showing:
            x, y, w, h = child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            rect = {"x": x - wx, "y": y - wy, "width": w, "height": h}
            if rect != c["rect"]:
                wrong.append(f"{where}: rectangle {rect}, plan {c['rect']}")
        if state.contains(pyatspi.STATE_FOCUSABLE) != c["focusable"]:
            wrong.append(f"{where}: {'' if c['focusable'] else 'not '}focusable in the plan")
        if state.contains(pyatspi.STATE_FOCUSED):
            focused = plan["stacking"][k]
        # Qt marks the focused button default too, as Windows draws it.
        if c["widget"] == "button" and not state.contains(pyatspi.STATE_FOCUSED):
            is_default = state.contains(pyatspi.STATE_IS_DEFAULT)
            if is_default != (plan["stacking"][k] == plan["defaultControl"]):
                wrong.append(f"{where}: {'' if is_default else 'not '}the default button")
    if focused != plan["firstFocus"]:
        wrong.append(f"focus on control {focused}, plan {plan['firstFocus']}")

    # Tab walks the focus order from the first focus round to it again.
    if plan["focusOrder"] and focused == plan["firstFocus"]:
        focus_x_window(plan["title"])
        order = plan["focusOrder"]
        start = order.index(plan["firstFocus"])
        walked = [focused]
        for _ in order:
            xdotool("key", "Tab")
            if len(order) == 1:
                time.sleep(0.3)  # nowhere else to go: the focus stays
            else:
                try:
                    run.poll(2, lambda: focused_index(window, plan) != walked[-1], "focus moved by Tab")
                except Failure:
                    pass
            walked.append(focused_index(window, plan))
            # The default button stays so wherever the focus goes.
            default = plan["defaultControl"]
            if default is not None and not children[plan["stacking"].index(default)].getState().contains(
                    pyatspi.STATE_IS_DEFAULT):
                wrong.append(f"{plan['controls'][default]['name']} not the default button with the focus on "
                             f"{plan['controls'][walked[-1]]['name'] if walked[-1] is not None else 'nothing'}")
        want = order[start:] + order[:start] + [order[start]]
        if walked != want:
            names = lambda ids: [plan["controls"][i]["name"] if i is not None else None for i in ids]
            wrong.append(f"Tab walks {names(walked)}, plan {names(want)}")
    if wrong:
        raise Failure(f"{plan['name']} differs from its plan:\n    " + "\n    ".join(wrong))
    say(f"  ok: {plan['name']}: {ROLES[plan['role']]} {ww}x{wh}, {len(children)} controls as planned,"
        f" Tab order {[plan['controls'][i]['name'] for i in plan['focusOrder']]}")


def find_control(window, plan, name):
    """A control's accessible node by its name in the plan."""
    for k, child in enumerate(controls_of(window)):
        if plan["controls"][plan["stacking"][k]]["name"] == name:
            return child
    raise Failure(f"no control {name} in {plan['name']}")


def inner(program, plantable, tmp):
    import pyatspi
    families = installed_families()
    table = json.loads(subprocess.run([plantable, *families], capture_output=True, text=True, check=True).stdout)
    main_plan, about_plan, info_plan = table["Form1"], table["frmAbout"], table["Form2"]
    run = Run(program, tmp)

    def app():
        for a in pyatspi.Registry.getDesktop(0):
            if a is not None and a.name == main_plan["programName"]:
                return a
        return None

    def window(plan):
        return lambda: next((w for w in (app() or []) if w is not None and w.name == plan["title"]), None)

    try:
        run.start()
        main = run.poll(20, window(main_plan), "main window in the accessible tree")
        focus_x_window(main_plan["title"])
        say("spinning once: Return on the focused button")
        xdotool("key", "Return")
        run.poll(10, lambda: any(c.getRoleName() == "notification" for c in main if c is not None),
                 "announcement of the spin")
        check_window(run, main, main_plan, procedures_ran=True)

        press(find_control(main, main_plan, "Command3"))
        about = run.poll(10, window(about_plan), "instructions window")
        run.poll(5, lambda: focused_index(about, about_plan) is not None, "focus in the instructions")
        check_window(run, about, about_plan, procedures_ran=False)

        press(find_control(about, about_plan, "cmdSysInfo"))
        info = run.poll(10, window(info_plan), "System Info window")
        run.poll(5, lambda: focused_index(info, info_plan) is not None, "focus in System Info")
        check_window(run, info, info_plan, procedures_ran=False)

        say("Esc presses the cancel button where a window has one")
        for plan, node in ((info_plan, info), (about_plan, about)):
            focus_x_window(plan["title"])
            # Away from any button, where the window's own keys apply.
            if plan["focusOrder"]:
                for _ in plan["focusOrder"]:
                    if plan["controls"][focused_index(node, plan)]["widget"] != "button":
                        break
                    xdotool("key", "Tab")
                    time.sleep(0.2)
            xdotool("key", "Escape")
            time.sleep(0.5)
            still_open = window(plan)() is not None
            if still_open != (plan["cancelControl"] is None):
                raise Failure(f"Esc {'left' if still_open else 'closed'} {plan['name']}; "
                              f"plan's cancel control {plan['cancelControl']}")
            say(f"  ok: Esc {'left' if still_open else 'closed'} {plan['name']}")
        say("all checks passed")
        return 0
    except Failure as e:
        say("FAIL:", e)
        log = os.path.join(tmp, "app.log")
        if os.path.exists(log) and os.path.getsize(log):
            with open(log, errors="replace") as f:
                sys.stdout.write("".join("    " + line for line in f.readlines()[-30:]))
        return 1
    finally:
        run.stop()


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--inner":
        return inner(sys.argv[2], sys.argv[3], sys.argv[4])
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    return outer(sys.argv[1], sys.argv[2])


if __name__ == "__main__":
    sys.exit(main())
