// SPDX-License-Identifier: MIT
// What the dialog manager does for a dialog, done for a form, which is an
// ordinary top-level window: Tab follows the plan's focus order (not the
// z-order, which is the stacking), the focused button is the one Enter
// presses and is drawn so, else the plan's default button, and the focus
// comes back to where it was when the window is activated again.
// IsDialogMessage in the loop sends the messages this answers; Enter and Esc
// that no focused button takes go to the core (WindowEvents::dialogKey).
#pragma once

#include "runtime/plan.hpp"

#include <windows.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace rt::win32 {

// Control ids start past IDOK and IDCANCEL, which the dialog manager sends
// for Enter and Esc.
inline constexpr int kFirstControlId = 100;

class DialogKeys {
public:
    explicit DialogKeys(const WindowPlan& plan)
        : m_focusOrder(plan.focusOrder), m_default(plan.defaultControl), m_firstFocus(plan.firstFocus)
    {
    }

    // The next control of the window, by index; its id is kFirstControlId + index.
    void add(HWND control, bool pushButton);
    // Once every control is there: the plan's first focus has the focus to come.
    void ready(HWND window);
    // The window is gone: no handle is kept.
    void forget();

    // Tab and Shift+Tab, in the focus order; true when the message was one.
    bool handleTab(const MSG& msg);
    // DM_GETDEFID's answer: the plan's default button while it can be pressed.
    LRESULT defaultId() const;
    // WM_NEXTDLGCTL.
    void nextControl(WPARAM wParam, LPARAM lParam);
    // WM_ACTIVATE: remembers the focus on leaving, gives it back on return.
    void activated(bool active);
    // WM_SETFOCUS on the window itself: on to the control that had it.
    void restoreFocus();
    // BN_SETFOCUS: the focused button becomes the default.
    void updateDefaultButton();

private:
    std::optional<std::size_t> controlFromWindow(HWND hwnd) const;
    HWND focusable(std::size_t start, int step) const;
    void moveFocus(int step);

    HWND m_window = nullptr;
    std::vector<std::size_t> m_focusOrder;
    std::optional<std::size_t> m_default, m_firstFocus;
    std::vector<HWND> m_controls;
    std::vector<bool> m_pushButtons;
    HWND m_lastFocus = nullptr;
};

}  // namespace rt::win32
