// SPDX-License-Identifier: MIT
#include "runtime/win32/accessiblelibraries.hpp"

#include "runtime/win32/library.hpp"

#include <string>

namespace rt::win32 {

namespace {

// A system DLL, from the system folder only.
HMODULE loadSystemLibrary(const wchar_t* name)
{
    HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Systems before the search flags (Windows 7 without its update) refuse them.
    if (!module && GetLastError() == ERROR_INVALID_PARAMETER)
        module = LoadLibraryW(name);
    return module;
}

}  // namespace

const Ole& ole()
{
    static const Ole loaded = [] {
        Ole o;
        const HMODULE ole32 = loadSystemLibrary(L"ole32.dll");
        // Marshalling an object to a screen reader needs COM on this thread,
        // for the rest of the program.
        if (const auto initialize = libraryFunction<decltype(&CoInitializeEx)>(ole32, "CoInitializeEx"))
            initialize(nullptr, COINIT_APARTMENTTHREADED);
        o.coCreateInstance = libraryFunction<decltype(&CoCreateInstance)>(ole32, "CoCreateInstance");
        const HMODULE oleaut32 = loadSystemLibrary(L"oleaut32.dll");
        o.sysAllocString = libraryFunction<decltype(&SysAllocString)>(oleaut32, "SysAllocString");
        o.sysFreeString = libraryFunction<decltype(&SysFreeString)>(oleaut32, "SysFreeString");
        const HMODULE oleacc = loadSystemLibrary(L"oleacc.dll");
        o.createStdAccessibleObject =
            libraryFunction<decltype(&CreateStdAccessibleObject)>(oleacc, "CreateStdAccessibleObject");
        o.lresultFromObject = libraryFunction<decltype(&LresultFromObject)>(oleacc, "LresultFromObject");
        return o;
    }();
    return loaded;
}

const Uia& uia()
{
    static const Uia loaded = [] {
        Uia u;
        const HMODULE core = loadSystemLibrary(L"uiautomationcore.dll");
        u.hostProviderFromHwnd = libraryFunction<UiaHostProviderFromHwndFn>(core, "UiaHostProviderFromHwnd");
        u.raiseNotificationEvent = libraryFunction<UiaRaiseNotificationEventFn>(core, "UiaRaiseNotificationEvent");
        return u;
    }();
    return loaded;
}

BSTR toBstr(std::wstring_view text)
{
    if (!ole().sysAllocString)
        return nullptr;
    const std::wstring copy(text);
    return ole().sysAllocString(copy.c_str());
}

}  // namespace rt::win32
