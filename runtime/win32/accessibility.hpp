// SPDX-License-Identifier: MIT
// What a screen reader learns of the forms: names for the controls whose
// caption does not say what they are, and spoken announcements.
//
// Everything here loads its DLLs (oleacc, ole32, oleaut32, UI Automation)
// only when first asked: a program that no screen reader talks to never loads
// them, and a system that lacks one keeps working without what it gives.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace rt::win32 {

enum class AccessibleRole { StaticText, Graphic };

// Has the control answer screen readers with this name and role, and, for
// static text, with its window text as its value. The control's own window
// procedure stays in place for everything else; the name is dropped when the
// control is destroyed.
void nameControl(HWND control, std::wstring name, AccessibleRole role);

// Tells screen readers that a named control's value (its text) changed.
void valueChanged(HWND control);

// Has screen readers speak texts once each, on behalf of one window: through
// a UI Automation notification where the system has them (Windows 10 1709
// on), else through a hidden live region of the window.
class Announcer {
public:
    Announcer() = default;
    Announcer(const Announcer&) = delete;
    Announcer& operator=(const Announcer&) = delete;

    void announce(HWND window, std::wstring_view text);

private:
    static bool notify(HWND window, std::wstring_view text);
    void announceInLiveRegion(HWND window, std::wstring_view text);

    HWND m_liveRegion = nullptr;  // a child of the window, which destroys it
};

}  // namespace rt::win32
