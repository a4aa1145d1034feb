// SPDX-License-Identifier: MIT
// What Windows itself knows of the program's windows, for the end-to-end test
// under Wine, where X sees a window's frame and client area as one:
//
//   wininfo count TITLE    how many visible top-level windows have this title
//   wininfo client TITLE   "X Y W H": the client area on the screen, in pixels
//   wininfo frame TITLE    "sysmenu=1 minimize=0 maximize=0 sizable=0 taskbar=1"
//   wininfo accessible TITLE   one line per control, as a screen reader asks
//                              another process: "ROLE NAME=VALUE", ROLE in hex
//   wininfo controls TITLE     the window and each child as one JSON object:
//                              places in logical pixels, texts, classes and
//                              styles, accessible roles and names, fonts, the
//                              default button (DM_GETDEFID), the focus
//   wininfo focus TITLE        the control id that has the keyboard focus
//   wininfo families           the font families the backend finds here, one
//                              a line, of those the core's font table names
//
// Exits 1 when the title names no visible window (or, for the questions of
// one window, more than one).
#include "runtime/fonts.hpp"
#include "runtime/win32/fonts.hpp"

#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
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

std::string windowText(HWND hwnd)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return narrow(text.c_str());
}

std::string json(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
            continue;
        }
        out += c;
    }
    return out + '"';
}

struct AccessibleSeen {
    long role = 0;
    std::string name;
};

AccessibleSeen accessibleOf(HWND hwnd)
{
    AccessibleSeen seen;
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))) ||
        !object)
        return seen;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    if (SUCCEEDED(object->get_accName(self, &name)))
        seen.name = narrow(name);
    SysFreeString(name);
    VARIANT role{};
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4)
        seen.role = role.lVal;
    object->Release();
    return seen;
}

// Device pixels to logical ones, at the screen's DPI.
int logical(long device)
{
    static const int dpi = [] {
        const HDC screen = GetDC(nullptr);
        const int asked = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
        return asked > 0 ? asked : 96;
    }();
    return MulDiv(static_cast<int>(device), 96, dpi);
}

// The fonts the program's controls report through fontprobe.dll's hook, by control.
struct FontProbe {
    HWND receiver = nullptr;
    HHOOK hook = nullptr;
    UINT message = 0;
    std::vector<std::pair<HWND, LOGFONTW>> answers;
};
FontProbe g_probe;

LRESULT CALLBACK receiveFont(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (message == WM_COPYDATA && data && data->cbData == sizeof(LOGFONTW)) {
        LOGFONTW font;
        std::memcpy(&font, data->lpData, sizeof font);
        g_probe.answers.emplace_back(reinterpret_cast<HWND>(wParam), font);
        return TRUE;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Sets the hook on the window's thread, from the DLL beside this program.
void startFontProbe(HWND window)
{
    wchar_t path[MAX_PATH]{};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dll(path, length);
    dll = dll.substr(0, dll.find_last_of(L"\\/") + 1) + L"fontprobe.dll";
    const HMODULE module = LoadLibraryW(dll.c_str());
    const auto proc = module ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void (*)()>(GetProcAddress(module, "fontProbe")))
                             : nullptr;
    if (!proc)
        return;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &receiveFont;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"wininfo.fonts";
    RegisterClassW(&windowClass);
    g_probe.receiver = CreateWindowExW(0, L"wininfo.fonts", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    g_probe.message = RegisterWindowMessageW(L"wininfo.fontprobe");
    g_probe.hook = SetWindowsHookExW(WH_CALLWNDPROC, proc, module, GetWindowThreadProcessId(window, nullptr));
}

// The font a control draws with, as WM_GETFONT names it in its own process.
std::string fontOf(HWND hwnd)
{
    if (!g_probe.hook || !g_probe.receiver)
        return "null";
    g_probe.answers.clear();
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(hwnd, g_probe.message, reinterpret_cast<WPARAM>(g_probe.receiver), 0, SMTO_NORMAL, 2000,
                        &ignored);
    if (g_probe.answers.empty() || g_probe.answers.back().first != hwnd)
        return "null";
    const LOGFONTW described = g_probe.answers.back().second;
    return "{\"face\":" + json(narrow(described.lfFaceName)) + ",\"weight\":" + std::to_string(described.lfWeight) +
           ",\"height\":" + std::to_string(logical(described.lfHeight)) + "}";
}

std::string className(HWND hwnd)
{
    wchar_t name[64]{};
    GetClassNameW(hwnd, name, 64);
    return narrow(name);
}

HWND focusOf(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

// The window and its controls as one JSON object, read by name.
void printControls(HWND window)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    startFontProbe(window);
    RECT client{};
    GetClientRect(window, &client);
    const AccessibleSeen self = accessibleOf(window);
    const LRESULT defaultId = SendMessageW(window, DM_GETDEFID, 0, 0);
    const HWND focus = focusOf(window);
    std::printf("{\"title\":%s,\"role\":%ld,\"clientWidth\":%d,\"clientHeight\":%d,\"owned\":%d,", json(windowText(window)).c_str(),
                self.role, logical(client.right), logical(client.bottom), GetWindow(window, GW_OWNER) != nullptr);
    std::printf("\"defaultId\":%d,\"focusId\":%d,\"controls\":[",
                HIWORD(defaultId) == DC_HASDEFID ? static_cast<int>(LOWORD(defaultId)) : -1,
                focus && IsChild(window, focus) ? GetDlgCtrlID(focus) : -1);
    bool first = true;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&r), 2);
        const AccessibleSeen seen = accessibleOf(child);
        std::printf("%s{\"id\":%d,\"class\":%s,\"style\":%lu,\"exStyle\":%lu,\"visible\":%d,\"enabled\":%d,",
                    first ? "" : ",", GetDlgCtrlID(child), json(className(child)).c_str(),
                    static_cast<unsigned long>(GetWindowLongPtrW(child, GWL_STYLE)),
                    static_cast<unsigned long>(GetWindowLongPtrW(child, GWL_EXSTYLE)), IsWindowVisible(child) != 0,
                    IsWindowEnabled(child) != 0);
        std::printf("\"rect\":{\"x\":%d,\"y\":%d,\"width\":%d,\"height\":%d},", logical(r.left), logical(r.top),
                    logical(r.right - r.left), logical(r.bottom - r.top));
        std::printf("\"text\":%s,\"role\":%ld,\"name\":%s,\"font\":%s}", json(windowText(child)).c_str(),
                    seen.role, json(seen.name).c_str(), fontOf(child).c_str());
        first = false;
    }
    std::printf("]}\n");
    if (g_probe.hook)
        UnhookWindowsHookEx(g_probe.hook);
}

// What the backend answers for each family the core's table may ask of it.
void printFamilies()
{
    rt::win32::InstalledFaces faces;
    std::set<std::string, std::less<>> asked;
    for (const rt::FontSubstitution& substitution : rt::fontSubstitutions()) {
        if (!substitution.face.empty())
            asked.emplace(substitution.face);
        for (const rt::FontCandidate& candidate : substitution.candidates)
            asked.emplace(candidate.family);
    }
    for (const std::string& family : asked)
        if (faces.has(family))
            std::printf("%s\n", family.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "families") == 0) {
        printFamilies();
        return 0;
    }
    if (argc != 3) {
        std::fputs("usage: wininfo count|client|frame|accessible|controls|focus TITLE | wininfo families\n", stderr);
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
    if (std::strcmp(argv[1], "controls") == 0) {
        printControls(hwnd);
        return 0;
    }
    if (std::strcmp(argv[1], "focus") == 0) {
        const HWND focus = focusOf(hwnd);
        std::printf("%d\n", focus && IsChild(hwnd, focus) ? GetDlgCtrlID(focus) : -1);
        return 0;
    }
    std::fprintf(stderr, "wininfo: unknown question '%s'\n", argv[1]);
    return 2;
}
