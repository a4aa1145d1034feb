// SPDX-License-Identifier: MIT
// The Windows backend: the plain Win32 API and GDI, one window class for the
// forms, the system's STATIC and BUTTON controls, no framework. It draws what
// the core's plan gives (runtime/plan.hpp) and decides nothing of its own. A
// form is its window and message handlers (formwindow.hpp), its controls
// made and drawn from one row per widget (controls.hpp, painting.hpp), the
// dialog manager's keys done for an ordinary window (dialogkeys.hpp), the DPI
// helpers (dpi.hpp) and what screen readers hear (accessibleobject.hpp,
// announcer.hpp, over accessiblelibraries.hpp).
//
// [X] Windows: the plan's title and client size, fixed, with a system menu
//     and close box, no minimise or maximise; a Dialog is a fixed dialog
//     owned by a hidden window, so it has no taskbar button; placed at the
//     plan's origin, else by Windows
// [X] Controls: texts as STATIC controls coloured through WM_CTLCOLORSTATIC
//     (sunken edge, alignment, wrapping, the plan's colour and font), a text
//     in small capitals drawn by itself from the plan's runs (one line); push
//     buttons, which find their access keys in their text; a drawing of the
//     metafile with GDI at device resolution; an icon in a sunken frame;
//     lines, a slanted one between the plan's whole-pixel ends
// [X] Keys: IsDialogMessage in the loop for Enter, Esc and access keys; Tab in
//     the plan's focus order, not the z-order; Enter and Space press the
//     focused button, which becomes the default while it has the focus; Enter
//     and Esc that no focused button takes go to the core
// [X] Fonts: the plan's family (GDI's dialog face where it names none), bold,
//     stretch (GDI's average character width), small capitals at the plan's
//     scale; hasFontFamily asks GDI once per family for an outline face
// [X] Stacking as the plan orders it, siblings clipped; the controls are
//     made top first, as a new child goes under its siblings
// [X] No input method: the forms take no text, so none is started
//     (ImmDisableIME) to hold back an access key's letter
// [X] Run-time errors in a message box; the beep as MessageBeep(MB_OK)
// [X] HiDPI: per-monitor (v2) aware through the manifest; every size and font
//     scaled by the window's DPI, again when it moves to another monitor
//     (one move and resize, to the rectangle Windows suggests); the window's
//     icons, from the plan's images, of the sizes Windows draws at its DPI
//     (the system scales the nearest); a picture box's icon from
//     the plan's image, else the image nearest its device size
// [X] Robustness: a window destroyed from outside leaves no handle behind
//     (WM_NCDESTROY) and refuses later calls; the dialogs' hidden owner
//     ignores WM_CLOSE and, if it cannot be made, says so on stderr; a window
//     the system refuses is a run-time error carrying GetLastError's text
// [X] The classic look: the manifest leaves out common controls 6 (the visual
//     styles), which under Wine slowed the start and took 3 MiB for nothing
// [X] Screen readers: each control's role and the plan's accessible name
//     through the control's own accessible object (WM_GETOBJECT), a named
//     text's text as its value; the window as a window or a dialog;
//     announce() as a UI Automation notification (Windows 10 1709 on), else
//     as a hidden live region's change; oleacc and UI Automation load only
//     when a screen reader asks, and the program runs on without them
// [ ] Button text colours: push buttons take the system's (no design gives one)
// [ ] A form's own icon: every window shows the program's (no design has one)
#pragma once

#include "runtime/backend.hpp"
#include "runtime/win32/fonts.hpp"

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

namespace rt::win32 {

class Win32Backend final : public Backend {
public:
    explicit Win32Backend(const ProjectHeader& project);
    ~Win32Backend() override;
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;

    bool hasFontFamily(std::string_view family) const override;
    std::unique_ptr<NativeWindow> createWindow(const WindowPlan& plan, WindowEvents& events) override;
    void beep() override;
    void reportError(std::string_view title, std::string_view message) override;
    bool runBlocks() const override;
    int run() override;
    void finished(int status) override;

private:
    HWND dialogOwner();

    std::string_view m_programName;
    std::wstring m_className;  // the program's name and "Form"
    ATOM m_class = 0;
    mutable InstalledFaces m_faces;  // a cache of GDI's answers
    // Owns the fixed dialogs: an owned window gets no taskbar button. It
    // stays hidden, so it is never above or below anything.
    HWND m_owner = nullptr;
    bool m_ownerFailed = false;  // said once on stderr
};

}  // namespace rt::win32
