// SPDX-License-Identifier: MIT
// What Windows itself knows of the program's windows, for the end-to-end test
// under Wine, where X sees a window's frame and client area as one:
//
//   wininfo count TITLE    how many visible top-level windows have this title
//   wininfo client TITLE   "X Y W H": the client area on the screen, in pixels
//   wininfo frame TITLE    "sysmenu=1 minimize=0 maximize=0 sizable=0 taskbar=1"
//   wininfo accessible TITLE   one line per control, as a screen reader asks
//                              another process: "ROLE NAME=VALUE", ROLE in hex
//
// Exits 1 when the title names no visible window (or, for client and frame,
// more than one).
#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::wstring widen(const char* text)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
    out.resize(static_cast<std::size_t>(n > 0 ? n - 1 : 0));
    return out;
}

struct Search {
    std::wstring title;
    std::vector<HWND> found;
};

BOOL CALLBACK collect(HWND hwnd, LPARAM param)
{
    auto& search = *reinterpret_cast<Search*>(param);
    if (!IsWindowVisible(hwnd))
        return TRUE;
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    if (text == search.title)
        search.found.push_back(hwnd);
    return TRUE;
}

// The taskbar lists a visible window unless it is owned or a tool window,
// and always when it asks to be listed.
bool onTaskbar(HWND hwnd)
{
    const LONG_PTR ex = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    if (ex & WS_EX_APPWINDOW)
        return true;
    return !GetWindow(hwnd, GW_OWNER) && !(ex & WS_EX_TOOLWINDOW);
}

std::string narrow(const wchar_t* text)
{
    if (!text)
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(n > 0 ? n - 1 : 0));
    return out;
}

// Through __uuidof: MinGW's IID_IAccessible, taken from oleacc's import
// library, is the import thunk's bytes, not the interface id.
void printAccessible(HWND window)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        IAccessible* object = nullptr;
        if (FAILED(AccessibleObjectFromWindow(child, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                              reinterpret_cast<void**>(&object))) ||
            !object)
            continue;
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR name = nullptr, value = nullptr;
        VARIANT role{};
        object->get_accName(self, &name);
        if (object->get_accValue(self, &value) != S_OK)
            value = nullptr;
        object->get_accRole(self, &role);
        std::printf("%lx %s=%s\n", role.vt == VT_I4 ? role.lVal : 0L, narrow(name).c_str(), narrow(value).c_str());
        SysFreeString(name);
        SysFreeString(value);
        object->Release();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: wininfo count|client|frame|accessible TITLE\n", stderr);
        return 2;
    }
    // Device pixels, whatever the DPI.
    SetProcessDPIAware();
    Search search{widen(argv[2]), {}};
    EnumWindows(&collect, reinterpret_cast<LPARAM>(&search));
    if (std::strcmp(argv[1], "count") == 0) {
        std::printf("%zu\n", search.found.size());
        return search.found.empty() ? 1 : 0;
    }
    if (search.found.size() != 1)
        return 1;
    const HWND hwnd = search.found.front();
    if (std::strcmp(argv[1], "client") == 0) {
        RECT r{};
        GetClientRect(hwnd, &r);
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        std::printf("%ld %ld %ld %ld\n", origin.x, origin.y, r.right, r.bottom);
        return 0;
    }
    if (std::strcmp(argv[1], "frame") == 0) {
        const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
        std::printf("sysmenu=%d minimize=%d maximize=%d sizable=%d taskbar=%d\n", (style & WS_SYSMENU) != 0,
                    (style & WS_MINIMIZEBOX) != 0, (style & WS_MAXIMIZEBOX) != 0, (style & WS_THICKFRAME) != 0,
                    onTaskbar(hwnd));
        return 0;
    }
    if (std::strcmp(argv[1], "accessible") == 0) {
        printAccessible(hwnd);
        return 0;
    }
    std::fprintf(stderr, "wininfo: unknown question '%s'\n", argv[1]);
    return 2;
}
