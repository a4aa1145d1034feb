// SPDX-License-Identifier: MIT
// The form windows as the backend builds them, on real windows: their
// controls' stacking, no input method, a stray close to the dialogs' hidden
// owner, a window destroyed from outside, the keyboard after an error's box,
// and a move to a monitor of another DPI. Needs a display (under Wine, an X
// server).
#include "game/project.hpp"
#include "runtime/controlkinds.hpp"
#include "runtime/error.hpp"
#include "runtime/win32/dialogkeys.hpp"
#include "runtime/win32/backend.hpp"
#include "support/testruntime.hpp"

#include <doctest/doctest.h>

#include <windows.h>

#include <string_view>
#include <utility>
#include <vector>

using zanfiro::testing::TestRuntime;

namespace {

constexpr wchar_t kMainTitle[] = L"Zanfiro by Dunvaro (r)";
constexpr wchar_t kAboutTitle[] = L"Informazioni su Zanfiro           (c)";

struct Program {
    Program()
    {
        test.play({1, 2, 3});
        test.start();
        main = FindWindowW(L"ZanfiroForm", kMainTitle);
    }
    HWND button(HWND window, const wchar_t* caption) const { return FindWindowExW(window, nullptr, L"BUTTON", caption); }
    HWND openAbout() const
    {
        SendMessageW(button(main, L"Come si gioca?"), BM_CLICK, 0, 0);
        return FindWindowW(L"ZanfiroForm", kAboutTitle);
    }
    rt::win32::Win32Backend win32{zanfiro::kProject};
    TestRuntime test{&win32};
    HWND main = nullptr;
};

// The messages one window receives, while it lives.
std::vector<UINT>* g_messages = nullptr;
HWND g_watched = nullptr;

LRESULT CALLBACK watch(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && g_messages && sent->hwnd == g_watched)
        g_messages->push_back(sent->message);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Answers the run-time error's box once it is up, from inside its own loop.
VOID CALLBACK answerErrorBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    if (const HWND box = FindWindowW(L"#32770", L"Zanfiro")) {
        KillTimer(nullptr, timer);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
}

// The window's controls from the bottom of its stacking up, by design index.
std::vector<std::size_t> stackedControls(HWND window)
{
    std::vector<std::size_t> order;
    for (HWND child = GetWindow(GetWindow(window, GW_CHILD), GW_HWNDLAST); child; child = GetWindow(child, GW_HWNDPREV))
        if (const int id = GetDlgCtrlID(child); id >= rt::win32::kFirstControlId)
            order.push_back(static_cast<std::size_t>(id - rt::win32::kFirstControlId));
    return order;
}

RECT clientOf(HWND control, HWND window)
{
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace

TEST_CASE("the controls stack as the core orders them, buttons above the labels and pictures they overlap")
{
    Program program;
    REQUIRE(program.main);
    const HWND about = program.openAbout();
    REQUIRE(about);
    for (const auto& [form, window] : {std::pair{"Form1", program.main}, std::pair{"frmAbout", about}}) {
        CAPTURE(form);
        const rt::FormDesign& design = program.test.window(form).design();
        CHECK(stackedControls(window) == rt::stackingOrder(design.controls));
    }
}

TEST_CASE("the forms start no input method, having no text to take")
{
    Program program;
    REQUIRE(program.main);
    // An input method shows itself as a default IME window of the thread.
    bool found = false;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM result) -> BOOL {
            wchar_t name[8]{};
            if (GetClassNameW(window, name, 8) && std::wstring_view(name) == L"IME")
                *reinterpret_cast<bool*>(result) = true;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    CHECK_FALSE(found);
}

TEST_CASE("a stray close sent to the dialogs' hidden owner closes nothing")
{
    Program program;
    REQUIRE(program.main);
    const HWND about = program.openAbout();
    REQUIRE(about);
    const HWND owner = GetWindow(about, GW_OWNER);
    REQUIRE(owner);
    CHECK_FALSE(IsWindowVisible(owner));
    SendMessageW(owner, WM_CLOSE, 0, 0);
    CHECK(IsWindow(owner));
    CHECK(IsWindowVisible(about));
    CHECK(program.test.backend.reports.empty());
}

TEST_CASE("a window destroyed from outside keeps no handle: the form finds it unloaded")
{
    Program program;
    REQUIRE(program.main);
    const HWND about = program.openAbout();
    REQUIRE(about);
    DestroyWindow(about);
    rt::NativeWindow& window = program.test.window("frmAbout");
    CHECK_FALSE(window.isShown());
    CHECK(window.show() == rt::controlError(rt::err::ObjectUnloaded));
    std::string text;
    CHECK(window.caption(0, text) == rt::controlError(rt::err::ObjectUnloaded));
    // The main window goes on as before.
    CHECK(IsWindowVisible(program.main));
}

TEST_CASE("after a run-time error's box the window the player was in has the keyboard again")
{
    Program program;
    REQUIRE(program.main);
    const HWND gira = program.button(program.main, L"Gira");
    SetForegroundWindow(program.main);
    SetFocus(gira);
    REQUIRE(GetFocus() == gira);
    REQUIRE(SetTimer(nullptr, 0, 50, &answerErrorBox));
    program.win32.reportError("Zanfiro", "Tipo non corrispondente");
    CHECK(GetActiveWindow() == program.main);
    CHECK(GetFocus() == gira);
}

TEST_CASE("a new DPI moves and resizes the window once, to the suggested rectangle, and scales its controls")
{
    Program program;
    REQUIRE(program.main);
    const HWND gira = program.button(program.main, L"Gira");
    const RECT before = clientOf(gira, program.main);

    std::vector<UINT> messages;
    g_messages = &messages;
    g_watched = program.main;
    const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, &watch, nullptr, GetCurrentThreadId());
    REQUIRE(hook);
    RECT suggested{40, 30, 40 + 960, 30 + 760};
    SendMessageW(program.main, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    UnhookWindowsHookEx(hook);
    g_messages = nullptr;

    int moves = 0;
    for (const UINT m : messages)
        moves += m == WM_WINDOWPOSCHANGED ? 1 : 0;
    CHECK(moves == 1);
    RECT now{};
    GetWindowRect(program.main, &now);
    CHECK(now.left == suggested.left);
    CHECK(now.top == suggested.top);
    CHECK(now.right - now.left == suggested.right - suggested.left);
    CHECK(now.bottom - now.top == suggested.bottom - suggested.top);
    const RECT after = clientOf(gira, program.main);
    CHECK(after.left == 2 * before.left);
    CHECK(after.top == 2 * before.top);
    CHECK(after.right - after.left == 2 * (before.right - before.left));

    // The title bar's and the taskbar's icons, of the sizes Windows draws at 192 dpi.
    for (const auto& [which, metric] : {std::pair{ICON_BIG, SM_CXICON}, std::pair{ICON_SMALL, SM_CXSMICON}}) {
        CAPTURE(which);
        const auto icon = reinterpret_cast<HICON>(SendMessageW(program.main, WM_GETICON, which, 0));
        REQUIRE(icon);
        ICONINFO info{};
        REQUIRE(GetIconInfo(icon, &info));
        BITMAP bitmap{};
        GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        CHECK(bitmap.bmWidth == 2 * GetSystemMetrics(metric));
    }
}
