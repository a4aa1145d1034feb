// SPDX-License-Identifier: MIT
// The system's accessibility libraries (COM, Active Accessibility, UI
// Automation), loaded the first time a screen reader asks for anything and
// kept for the program's life. A program no screen reader talks to never
// loads them, and a system that lacks one keeps working without what it gives.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include <memory>
#include <string_view>

namespace rt::win32 {

// The functions of COM and Active Accessibility the backend uses; null where missing.
struct Ole {
    decltype(&CreateStdAccessibleObject) createStdAccessibleObject = nullptr;
    decltype(&LresultFromObject) lresultFromObject = nullptr;
    decltype(&CoCreateInstance) coCreateInstance = nullptr;
    decltype(&SysAllocString) sysAllocString = nullptr;
    decltype(&SysFreeString) sysFreeString = nullptr;

    bool hasAccessibility() const { return createStdAccessibleObject && lresultFromObject && sysAllocString; }
};
const Ole& ole();

// UI Automation's notification, looked up by name: Windows 10 1709 added it.
using UiaHostProviderFromHwndFn = HRESULT(WINAPI*)(HWND, IUnknown**);
using UiaRaiseNotificationEventFn = HRESULT(WINAPI*)(IUnknown*, int kind, int processing, BSTR text, BSTR activity);
struct Uia {
    UiaHostProviderFromHwndFn hostProviderFromHwnd = nullptr;
    UiaRaiseNotificationEventFn raiseNotificationEvent = nullptr;
};
const Uia& uia();

struct ComRelease {
    void operator()(IUnknown* object) const noexcept { object->Release(); }
};
template <class Interface>
using ComPtr = std::unique_ptr<Interface, ComRelease>;

// A string for a screen reader, which frees it; null when out of memory.
BSTR toBstr(std::wstring_view text);

struct BstrFree {
    void operator()(BSTR text) const noexcept { ole().sysFreeString(text); }
};
using Bstr = std::unique_ptr<OLECHAR, BstrFree>;

}  // namespace rt::win32
