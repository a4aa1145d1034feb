// SPDX-License-Identifier: MIT
// The Windows backend: the plain Win32 API and GDI, one window class for the
// forms, the system's STATIC and BUTTON controls, no framework. A form is its
// window and message handlers (backend.cpp), the dialog manager's keys done
// for an ordinary window (dialogkeys.hpp), the DPI helpers (dpi.hpp) and one
// table of control kinds (controls.hpp).
//
// [X] Windows: fixed size from the design, system menu and close box, no
//     minimise or maximise; a fixed dialog owned by a hidden window, so it has
//     no taskbar button; placed where the design says, else by Windows
// [X] Controls: labels (sunken edge, alignment, colour, font, wrapping) as
//     STATIC controls coloured through WM_CTLCOLORSTATIC, a label in small
//     capitals drawn by itself (one line); push buttons; an
//     image box drawing the metafile with GDI at device resolution; a picture
//     box showing an icon in a sunken frame; lines, the etched separator too
// [X] Keys: IsDialogMessage in the loop for Enter, Esc and access keys; Tab in
//     the design's focus order, not the z-order; Enter and Space press the
//     focused button, which becomes the default while it has the focus
// [X] Fonts from the core's table: stand-ins, bold, stretch (GDI's average
//     character width), small capitals at the core's scale
// [X] Stacking as the core orders it, siblings clipped; the controls are
//     made top first, as a new child goes under its siblings
// [X] No input method: the forms take no text, so none is started
//     (ImmDisableIME) to hold back an access key's letter
// [X] Run-time errors in a message box; the beep as MessageBeep(MB_OK)
// [X] HiDPI: per-monitor (v2) aware through the manifest; every size and font
//     scaled by the window's DPI, again when it moves to another monitor
//     (one move and resize, to the rectangle Windows suggests); the window's
//     icons of the sizes Windows draws at its DPI; a picture box's icon from
//     the image nearest its device size
// [X] Robustness: a window destroyed from outside leaves no handle behind
//     (WM_NCDESTROY); the dialogs' hidden owner ignores WM_CLOSE and, if it
//     cannot be made, says so on stderr; a window the system refuses is a
//     run-time error carrying GetLastError's text
// [X] The classic look: the manifest leaves out common controls 6 (the visual
//     styles), which under Wine slowed the start and took 3 MiB for nothing
// [X] Screen readers: ControlDesign::accessibleName through the control's own
//     accessible object (WM_GETOBJECT), a label's text as its value;
//     announce() as a UI Automation notification (Windows 10 1709 on), else
//     as a hidden live region's change; oleacc and UI Automation load only
//     when a screen reader asks, and the program runs on without them
// [ ] Button text colours: push buttons take the system's (no design gives one)
// [ ] A form's own icon: every window shows the program's (no design has one)
#pragma once

#include "runtime/backend.hpp"

#include <windows.h>

#include <memory>

namespace rt::win32 {

class Win32Backend final : public Backend {
public:
    explicit Win32Backend(const ProjectHeader& project);
    ~Win32Backend() override;
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;

    std::unique_ptr<NativeWindow> createWindow(const WindowPlan& plan, WindowEvents& events) override;
    void beep() override;
    void reportError(std::string_view title, std::string_view message) override;
    bool runBlocks() const override;
    int run() override;
    void finished(int status) override;

private:
    HWND dialogOwner();

    ATOM m_class = 0;
    // Owns the fixed dialogs: an owned window gets no taskbar button. It
    // stays hidden, so it is never above or below anything.
    HWND m_owner = nullptr;
    bool m_ownerFailed = false;  // said once on stderr
};

}  // namespace rt::win32
