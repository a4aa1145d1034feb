// SPDX-License-Identifier: MIT
// What a screen reader learns of a window of ours: the system's own
// accessible object for it, with the role and, where the plan gives one, the
// name the plan says, and for named static text its text as the value
// ("Prima cifra", static text, "7").
#pragma once

#include "runtime/controlkinds.hpp"

#include <windows.h>

#include <string>

namespace rt::win32 {

struct AccessibleFacts {
    std::wstring name;  // empty: the system's answer, the window's text
    Role role = Role::StaticText;
};

// Has a child control answer screen readers with these facts. The control's
// own window procedure stays in place for everything else; the facts go
// when the control is destroyed.
void annotateControl(HWND control, AccessibleFacts facts);

// The answer to WM_GETOBJECT for a window that handles it itself, or 0 to
// leave the question to DefWindowProc.
LRESULT accessibleObject(HWND window, const AccessibleFacts& facts, WPARAM wParam, LPARAM lParam) noexcept;

// Tells screen readers that a control's value (its text) changed.
void valueChanged(HWND control);

}  // namespace rt::win32
