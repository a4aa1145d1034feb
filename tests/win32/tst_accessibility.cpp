// SPDX-License-Identifier: MIT
// What a screen reader on Windows learns of the main window, read back in
// process through Active Accessibility from the real windows the backend
// builds: the digit boxes' and the picture's names, roles and values, and
// what each spin announces. Needs a display (under Wine, an X server).
#include "game/project.hpp"
#include "runtime/runtime.hpp"
#include "runtime/win32/backend.hpp"
#include "support/testruntime.hpp"

#include <doctest/doctest.h>

#include <ole2.h>
#include <oleacc.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using zanfiro::testing::TestRuntime;

namespace {

constexpr wchar_t kMainTitle[] = L"Zanfiro by Dunvaro (r)";

// Deleter for the COM pointers below: it releases the one reference the pointer was handed.
// unique_ptr never calls a deleter on null, so an empty Accessible calls no Release.
struct ComRelease {
    void operator()(IUnknown* object) const noexcept { object->Release(); }
};
using Accessible = std::unique_ptr<IAccessible, ComRelease>;

// The child id that asks an IAccessible about the object itself rather than one of its children.
// It is built afresh for each get_acc call, which takes it by value.
VARIANT self()
{
    VARIANT v{};
    v.vt = VT_I4;
    v.lVal = CHILDID_SELF;
    return v;
}

// Takes ownership of a BSTR returned by a get_acc call. It copies the text by SysStringLen rather
// than scanning for a terminator, then frees it; a null BSTR gives an empty string.
std::wstring take(BSTR text)
{
    std::wstring out = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return out;
}

struct Seen {
    std::wstring name, value;
    long role = 0;
};

// Any success code from get_accName is accepted, but a value is kept only on exactly S_OK, so
// another success code leaves the value empty. A role is kept only when it comes back as VT_I4;
// any other VARIANT type leaves role 0.
Seen describe(IAccessible& object)
{
    Seen seen;
    BSTR text = nullptr;
    if (SUCCEEDED(object.get_accName(self(), &text)))
        seen.name = take(text);
    // Reset so that a get_accValue which fails without writing cannot pass the BSTR already freed
    // above to take a second time.
    text = nullptr;
    if (object.get_accValue(self(), &text) == S_OK)
        seen.value = take(text);
    VARIANT role{};
    if (SUCCEEDED(object.get_accRole(self(), &role)) && role.vt == VT_I4)
        seen.role = role.lVal;
    return seen;
}

// Returns the client-area object of the window, or null when the system gives none; callers test
// the result before using it.
Accessible accessibleOf(HWND hwnd)
{
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))))
        return nullptr;
    return Accessible(object);
}

// Every child control of the window, by its accessible name.
std::map<std::wstring, Seen> controlsByName(HWND window)
{
    std::vector<HWND> children;
    // EnumChildWindows visits every descendant, not only direct children. The capture-less lambda
    // converts to the callback type, and the list travels through LPARAM.
    EnumChildWindows(
        window,
        [](HWND child, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    std::map<std::wstring, Seen> out;
    for (const HWND child : children)
        if (const Accessible object = accessibleOf(child)) {
            const Seen seen = describe(*object);
            // Two controls with one name leave only the last one enumerated; a control with no
            // name lands under the empty key.
            out[seen.name] = seen;
        }
    return out;
}

// First BUTTON child whose text matches exactly, or null; this is how the spin button "Gira" is
// found.
HWND childNamed(HWND window, const wchar_t* text)
{
    return FindWindowExW(window, nullptr, L"BUTTON", text);
}

// Win events raised in this process, as a screen reader would receive them.
struct Heard {
    DWORD event;
    std::wstring name;
};
// The win event callback gets no context pointer, so it reaches the live EventLog's list through
// this global. It is null while no log exists.
std::vector<Heard>* g_heard = nullptr;

// Keeps only events about a window's own client object. The name is read when the callback runs,
// so it is the name the window has at that moment.
void CALLBACK onWinEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD)
{
    if (!g_heard || object != OBJID_CLIENT || child != CHILDID_SELF)
        return;
    std::wstring name;
    if (const Accessible accessible = accessibleOf(hwnd))
        name = describe(*accessible).name;
    g_heard->push_back({event, name});
}

class EventLog {
public:
    // Hooks every event from EVENT_OBJECT_VALUECHANGE up to EVENT_OBJECT_LIVEREGIONCHANGED, for
    // this process's threads. Out-of-context events reach onWinEvent through this thread's message
    // queue, so they arrive only while messages are pumped.
    EventLog()
        : m_hook(SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr, &onWinEvent,
                                 GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT))
    {
        // Only one log may live at a time: a second would take over g_heard, and the first's
        // destructor would then clear it.
        g_heard = &m_heard;
    }
    ~EventLog()
    {
        g_heard = nullptr;
        if (m_hook)
            UnhookWinEvent(m_hook);
    }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // What arrived of one kind since the last call, once pending messages are handled.
    std::vector<std::wstring> take(DWORD event)
    {
        // Twenty rounds of draining the queue with a 5 ms sleep each, at least 100 ms in all, so
        // queued win events are delivered. Events that arrive later are only seen by the next
        // take.
        for (int round = 0; round < 20; ++round) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            Sleep(5);
        }
        std::vector<std::wstring> out;
        for (const Heard& h : m_heard)
            if (h.event == event)
                out.push_back(h.name);
        // Clears events of every kind, not just the one asked for, so other kinds that came in
        // since the last call are dropped.
        m_heard.clear();
        return out;
    }
    bool hooked() const { return m_hook != nullptr; }

private:
    HWINEVENTHOOK m_hook;
    std::vector<Heard> m_heard;
};

// play queues the digits the next spin shows, here 1, 7 and 8. win32 is declared before test, so
// it is built first and test can take its address.
struct Program {
    Program()
    {
        test.play({1, 7, 8});
        test.start();
        main = FindWindowW(L"ZanfiroForm", kMainTitle);
    }
    rt::win32::Win32Backend win32{zanfiro::kProject};
    TestRuntime test{&win32};
    HWND main = nullptr;
};

}  // namespace

TEST_CASE("the digit boxes and the picture have names, roles and the digit as value")
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Program program;
    REQUIRE(program.main);

    auto seen = controlsByName(program.main);
    const wchar_t* const boxes[] = {L"Prima cifra", L"Seconda cifra", L"Terza cifra"};
    for (const wchar_t* box : boxes) {
        CAPTURE(std::string(box, box + wcslen(box)));
        REQUIRE(seen.count(box) == 1);
        CHECK(seen[box].role == ROLE_SYSTEM_STATICTEXT);
        CHECK(seen[box].value.empty());  // before the first spin
    }
    REQUIRE(seen.count(L"Banconote") == 1);
    CHECK(seen[L"Banconote"].role == ROLE_SYSTEM_GRAPHIC);
    // Controls whose caption says what they are keep the system's answer.
    for (const wchar_t* caption : {L"Gira", L"Chiudi", L"Come si gioca?", L"Zanfiro"})
        CHECK(seen.count(caption) == 1);

    SendMessageW(childNamed(program.main, L"Gira"), BM_CLICK, 0, 0);
    seen = controlsByName(program.main);
    CHECK(seen[L"Prima cifra"].value == L"1");
    CHECK(seen[L"Seconda cifra"].value == L"7");
    CHECK(seen[L"Terza cifra"].value == L"8");
}

TEST_CASE("each spin is announced once, with the digits and then the win")
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Program program;
    REQUIRE(program.main);
    EventLog log;
    REQUIRE(log.hooked());
    // Drops whatever was raised while the window was built and hooked, so the next take sees only
    // the click's events.
    log.take(EVENT_OBJECT_LIVEREGIONCHANGED);
    const HWND gira = childNamed(program.main, L"Gira");

    SendMessageW(gira, BM_CLICK, 0, 0);
    // Under Wine there is no UI Automation notification: the live region speaks.
    CHECK(log.take(EVENT_OBJECT_LIVEREGIONCHANGED) == std::vector<std::wstring>{L"1 7 8 Hai Vinto!"});

    program.test.play({2, 3, 4});
    SendMessageW(gira, BM_CLICK, 0, 0);
    CHECK(log.take(EVENT_OBJECT_LIVEREGIONCHANGED) == std::vector<std::wstring>{L"2 3 4"});

    // Each box's value change is told, by the box that changed.
    program.test.play({5, 5, 5});
    SendMessageW(gira, BM_CLICK, 0, 0);
    const auto changed = log.take(EVENT_OBJECT_VALUECHANGE);
    CHECK(changed == std::vector<std::wstring>{L"Prima cifra", L"Seconda cifra", L"Terza cifra"});
}

TEST_CASE("a screen reader's object outlives the window without harm")
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Declared outside the block so the reference outlives Program and every window it made.
    Accessible held;
    {
        Program program;
        REQUIRE(program.main);
        HWND box = nullptr;
        EnumChildWindows(
            program.main,
            [](HWND child, LPARAM out) {
                if (const Accessible a = accessibleOf(child); a && describe(*a).name == L"Prima cifra") {
                    *reinterpret_cast<HWND*>(out) = child;
                    // FALSE stops the enumeration at the first box named "Prima cifra".
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&box));
        REQUIRE(box);
        held = accessibleOf(box);
        REQUIRE(held);
        for (rt::Form* form : program.test.runtime().forms())
            form->destroyWindow();
    }
    // The object is asked about itself after its window is gone; it must still give the name and
    // report no value.
    const Seen after = describe(*held);
    CHECK(after.name == L"Prima cifra");
    CHECK(after.value.empty());
}
