// SPDX-License-Identifier: MIT
#include "runtime/win32/dialogkeys.hpp"

namespace rt::win32 {

void DialogKeys::add(HWND control, bool pushButton)
{
    m_controls.push_back(control);
    m_pushButtons.push_back(pushButton);
}

void DialogKeys::ready(HWND window)
{
    m_window = window;
    if (m_firstFocus && *m_firstFocus < m_controls.size())
        m_lastFocus = m_controls[*m_firstFocus];
}

void DialogKeys::forget()
{
    m_window = nullptr;
    m_lastFocus = nullptr;
    // The children went first.
    for (HWND& control : m_controls)
        control = nullptr;
}

std::optional<std::size_t> DialogKeys::controlFromWindow(HWND hwnd) const
{
    if (!hwnd || GetParent(hwnd) != m_window)
        return std::nullopt;
    const int id = GetDlgCtrlID(hwnd);
    if (id < kFirstControlId || static_cast<std::size_t>(id - kFirstControlId) >= m_controls.size())
        return std::nullopt;
    return static_cast<std::size_t>(id - kFirstControlId);
}

bool DialogKeys::handleTab(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_TAB || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0)
        return false;
    moveFocus(GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
    return true;
}

LRESULT DialogKeys::defaultId() const
{
    // The dialog manager checks only that the default is enabled: a hidden
    // one is not named, and Enter then comes as IDOK, for the core to answer.
    if (!m_default || *m_default >= m_controls.size())
        return 0;
    const HWND hwnd = m_controls[*m_default];
    if (!IsWindowVisible(hwnd) || !IsWindowEnabled(hwnd))
        return 0;
    return MAKELRESULT(kFirstControlId + static_cast<int>(*m_default), DC_HASDEFID);
}

void DialogKeys::nextControl(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(lParam))
        SetFocus(reinterpret_cast<HWND>(wParam));
    else
        moveFocus(wParam ? -1 : 1);
    updateDefaultButton();
}

// A top-level window that is not a dialog keeps no focus of its own.
void DialogKeys::activated(bool active)
{
    if (!active) {
        const HWND focus = GetFocus();
        if (focus && IsChild(m_window, focus))
            m_lastFocus = focus;
        return;
    }
    restoreFocus();
}

void DialogKeys::restoreFocus()
{
    HWND target = m_lastFocus;
    if (!target || !IsWindowVisible(target) || !IsWindowEnabled(target))
        target = focusable(0, 1);
    SetFocus(target ? target : m_window);
    updateDefaultButton();
}

// The button Enter presses is drawn as the default: the focused button,
// else the form's default button.
void DialogKeys::updateDefaultButton()
{
    const std::optional<std::size_t> focused = controlFromWindow(GetFocus());
    const bool buttonFocused = focused && m_pushButtons[*focused];
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (!m_pushButtons[i])
            continue;
        const bool drawnDefault = buttonFocused ? i == *focused : m_default == i;
        const LONG_PTR want = drawnDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        const HWND hwnd = m_controls[i];
        if ((GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_TYPEMASK) != want)
            SendMessageW(hwnd, BM_SETSTYLE, static_cast<WPARAM>(want), TRUE);
    }
}

// The first control from position start in focus order, stepping by step,
// that can take the focus now.
HWND DialogKeys::focusable(std::size_t start, int step) const
{
    const std::size_t n = m_focusOrder.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t at = (start + n + static_cast<std::size_t>(step) * k) % n;
        const HWND hwnd = m_controls[m_focusOrder[at]];
        if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd))
            return hwnd;
    }
    return nullptr;
}

void DialogKeys::moveFocus(int step)
{
    const std::size_t n = m_focusOrder.size();
    if (n == 0)
        return;
    const HWND focus = GetFocus();
    std::size_t start = step > 0 ? 0 : n - 1;
    for (std::size_t k = 0; k < n; ++k)
        if (m_controls[m_focusOrder[k]] == focus)
            start = (k + n + static_cast<std::size_t>(step)) % n;
    if (const HWND next = focusable(start, step)) {
        SetFocus(next);
        updateDefaultButton();
    }
}

}  // namespace rt::win32
