// SPDX-License-Identifier: MIT
// Has screen readers speak texts once each, on behalf of one window: through
// a UI Automation notification where the system has them (Windows 10 1709
// on), else through a hidden live region of the window.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>

namespace rt::win32 {

class Announcer {
public:
    // activity names the kind of notification, the program's own ("Name.announcement").
    explicit Announcer(std::wstring activity) : m_activity(std::move(activity)) {}
    Announcer(const Announcer&) = delete;
    Announcer& operator=(const Announcer&) = delete;

    void announce(HWND window, std::wstring_view text);

private:
    bool notify(HWND window, std::wstring_view text) const;
    void announceInLiveRegion(HWND window, std::wstring_view text);

    std::wstring m_activity;
    HWND m_liveRegion = nullptr;  // a child of the window, which destroys it
};

}  // namespace rt::win32
