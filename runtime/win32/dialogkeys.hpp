// SPDX-License-Identifier: MIT
// What the dialog manager does for a dialog, done for a form, which is an
// ordinary top-level window: Enter and Esc press the default and cancel
// buttons, Tab follows the design's focus order (not the z-order, which is
// the stacking), the focused button is the one Enter presses and is drawn
// so, and the focus comes back to where it was when the window is activated
// again. IsDialogMessage in the loop sends the messages this answers.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace rt::win32 {

// Control ids start past IDOK and IDCANCEL, which the dialog manager sends
// for Enter and Esc.
inline constexpr int kFirstControlId = 100;

class DialogKeys {
public:
    explicit DialogKeys(std::span<const std::size_t> focusOrder) : m_focusOrder(focusOrder.begin(), focusOrder.end()) {}

    // The next control of the window, by index; its id is kFirstControlId + index.
    void add(HWND control, bool pushButton, bool isDefault, bool isCancel);
    // Once every control is there: the first in focus order has the focus to come.
    void ready(HWND window);
    // The window is gone: no handle is kept.
    void forget();

    // The control an id names, if any.
    std::optional<std::size_t> controlFromId(int id) const;

    // Tab and Shift+Tab, in the focus order; true when the message was one.
    bool handleTab(const MSG& msg);
    // DM_GETDEFID's answer: the default button while it can be pressed.
    LRESULT defaultId() const;
    // WM_NEXTDLGCTL.
    void nextControl(WPARAM wParam, LPARAM lParam);
    // WM_ACTIVATE: remembers the focus on leaving, gives it back on return.
    void activated(bool active);
    // WM_SETFOCUS on the window itself: on to the control that had it.
    void restoreFocus();
    // BN_SETFOCUS: the focused button becomes the default.
    void updateDefaultButton();
    // The button IDOK (Enter) or IDCANCEL (Esc) presses, if it can be pressed now.
    std::optional<std::size_t> pressedBy(int commandId) const;

private:
    HWND focusable(std::size_t start, int step) const;
    void moveFocus(int step);

    HWND m_window = nullptr;
    std::vector<std::size_t> m_focusOrder;
    std::vector<HWND> m_controls;
    std::vector<bool> m_pushButtons;
    std::optional<std::size_t> m_default, m_cancel;
    HWND m_lastFocus = nullptr;
};

}  // namespace rt::win32
