// SPDX-License-Identifier: MIT
// The form windows as the backend builds them, on real windows: their
// controls' places, styles, colours and stacking, the dialog keys and the
// focus through the message loop, a window shown again, the close box, the
// property calls, no input method, a stray close to the dialogs'
// hidden owner, a window destroyed from outside, the keyboard after an
// error's box, and a move to a monitor of another DPI. Needs a display
// (under Wine, an X server).
#include "game/project.hpp"
#include "runtime/controlkinds.hpp"
#include "runtime/error.hpp"
#include "runtime/resources.hpp"
#include "runtime/win32/dialogkeys.hpp"
#include "runtime/win32/backend.hpp"
#include "support/testruntime.hpp"

#include <doctest/doctest.h>

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using zanfiro::testing::TestRuntime;

namespace {

// The main window is found by this exact title and the form class, so a different caption makes
// every Program's main null.
constexpr wchar_t kMainTitle[] = L"Zanfiro by Dunvaro (r)";
// The trailing spaces are part of the title and must match exactly for FindWindowW.
constexpr wchar_t kAboutTitle[] = L"Informazioni su Zanfiro           (c)";

struct Program {
    Program()
    {
        test.play({1, 2, 3});
        test.start();
        main = FindWindowW(L"ZanfiroForm", kMainTitle);
    }
    HWND button(HWND window, const wchar_t* caption) const { return FindWindowExW(window, nullptr, L"BUTTON", caption); }
    // Clicks the button synchronously, then looks the About window up by title. If that window is
    // already open, the same handle comes back.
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
// The WH_CALLWNDPROC hook has no context pointer, so the list and the one window it records are
// reached through these globals. Both are null outside the DPI test.
HWND g_watched = nullptr;

// Sees each message sent to a window of this thread before its window procedure does. It records
// only those for g_watched and always passes the message on.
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
    // The error box is a standard dialog (class "#32770") with the caption "Zanfiro". The timer
    // fires inside that box's own modal loop, because reportError does not return until the box is
    // dismissed.
    if (const HWND box = FindWindowW(L"#32770", L"Zanfiro")) {
        KillTimer(nullptr, timer);
        // The timer is killed first so it cannot fire again. The OK is posted, so the box handles
        // it in its own loop.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
}

// The window's controls from the bottom of its stacking up, by design index.
std::vector<std::size_t> stackedControls(HWND window)
{
    std::vector<std::size_t> order;
    // GW_CHILD gives the topmost child and GW_HWNDLAST from it the bottom one; GW_HWNDPREV then
    // climbs. Children with ids below kFirstControlId are skipped, and an id of kFirstControlId +
    // 3 gives design index 3.
    for (HWND child = GetWindow(GetWindow(window, GW_CHILD), GW_HWNDLAST); child; child = GetWindow(child, GW_HWNDPREV))
        if (const int id = GetDlgCtrlID(child); id >= rt::win32::kFirstControlId)
            order.push_back(static_cast<std::size_t>(id - rt::win32::kFirstControlId));
    return order;
}

RECT clientOf(HWND control, HWND window)
{
    RECT r{};
    GetWindowRect(control, &r);
    // Maps both corners of the screen rectangle into the window's client coordinates.
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The control of a loaded form by its design name ("Line1(1)" for an array element).
HWND controlNamed(const Program& program, const char* form, std::string_view name, HWND window)
{
    // A control's index in the plan is the offset of its dialog id from kFirstControlId, the same
    // numbering stackedControls uses.
    const auto& controls = program.test.window(form).plan().controls;
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i].name == name)
            return GetDlgItem(window, rt::win32::kFirstControlId + static_cast<int>(i));
    return nullptr;
}

// Whether window a lies above window b among the top-level windows.
bool above(HWND a, HWND b)
{
    // Walks the top-level windows from the top of the desktop's stacking down; whichever of the
    // two comes first decides, and if neither is met the answer is false.
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == a)
            return true;
        if (w == b)
            return false;
    }
    return false;
}

// Posts the messages to the control with the focus, as the keyboard would,
// and runs the program's message loop until they are handled.
void pressKeys(rt::win32::Win32Backend& win32, const std::vector<std::pair<UINT, WPARAM>>& messages)
{
    for (const auto& [message, key] : messages) {
        const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
        const bool alt = message == WM_SYSCHAR || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
        // Repeat count 1 in the low word and the scan code from bit 16. Bit 29 is set for Alt
        // messages, and bits 30 and 31 for key-ups; for a Space key-up this is 1 | scan << 16 | 3
        // << 30.
        const LPARAM lParam = 1 | (static_cast<LPARAM>(MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC)) << 16) |
                              (alt ? LPARAM{1} << 29 : 0) | (up ? LPARAM{3} << 30 : 0);
        // Each message goes to the focus as it is at posting time; all are posted before the loop
        // runs, so a key that moves the focus does not redirect the later ones.
        PostMessageW(GetFocus(), message, key, lParam);
    }
    // WM_QUIT is retrieved only once no other message is queued, so run() returns after the keys
    // and whatever they posted in turn.
    PostQuitMessage(0);
    win32.run();
}

// A window of the test's own design, where the game's have none: a default
// button apart from the cancel button, so that Enter and Esc each show which
// one they press, an access key, and a picture box first in focus order.
// clang-format off
constexpr rt::ControlDesign kKeyControls[] = {
    {.name = "Ok", .kind = rt::ControlKind::CommandButton, .caption = "Ok",
     .left = 150, .top = 150, .width = 1200, .height = 450, .tabIndex = 1, .isDefault = true},
    {.name = "Annulla", .kind = rt::ControlKind::CommandButton, .caption = "Annulla",
     .left = 150, .top = 750, .width = 1200, .height = 450, .tabIndex = 2, .isCancel = true},
    {.name = "Altro", .kind = rt::ControlKind::CommandButton, .caption = "&Altro",
     .left = 150, .top = 1350, .width = 1200, .height = 450, .tabIndex = 3},
    {.name = "Icona", .kind = rt::ControlKind::PictureBox,
     .left = 1800, .top = 150, .width = 540, .height = 540, .tabIndex = 0, .picture = "about.ico"},
    {.name = "Testo", .kind = rt::ControlKind::Label, .caption = "testo", .left = 1800, .top = 900,
     .width = 1200, .height = 300},
    {.name = "Disegno", .kind = rt::ControlKind::Image, .left = 1800, .top = 1350, .width = 600, .height = 450,
     .picture = "banknotes.wmf"},
    {.name = "Riga", .kind = rt::ControlKind::Line, .x1 = 150, .y1 = 2100, .x2 = 3000, .y2 = 2100},
};
// A fixed single border on a 3600 by 2400 client area in design units, holding the controls above.
constexpr rt::FormDesign kKeyDesign{
    .name = "Prova", .caption = "Prova", .border = rt::BorderStyle::FixedSingle,
    .clientWidth = 3600, .clientHeight = 2400, .controls = kKeyControls,
};
// clang-format on
constexpr int kOk = 0, kCancel = 1, kOther = 2, kIcon = 3, kLabel = 4, kImage = 5, kLine = 6;

// What the window reports, in order: the controls clicked by name, and
// "Enter" or "Esc" where the core is asked to press its default or cancel.
class Clicks final : public rt::WindowEvents {
public:
    // Keeps a reference to the plan, which must outlive it; KeyWindow declares plan before clicks
    // for this.
    explicit Clicks(const rt::WindowPlan& plan) : m_plan(plan) {}
    void clicked(std::size_t control) noexcept override { list.push_back(m_plan.controls[control].name); }
    // Records the key as "Enter" or "Esc" and answers false to every one.
    bool dialogKey(rt::DialogKey key) noexcept override
    {
        list.push_back(key == rt::DialogKey::Enter ? "Enter" : "Esc");
        return false;
    }
    // Closing by the user is not recorded.
    void closedByUser() noexcept override {}
    std::vector<std::string> list;

private:
    const rt::WindowPlan& m_plan;
};

// Plans the test's design under the game's project header, with the backend answering which font
// families exist.
rt::WindowPlan keyPlan(const rt::Backend& backend)
{
    return rt::planWindow(kKeyDesign, zanfiro::kProject,
                          [&backend](std::string_view family) { return backend.hasFontFamily(family); });
}

// Members are built in order: backend, plan, then clicks on that plan. The constructor body runs
// after them, so change edits the plan before createWindow, and window is destroyed before clicks
// and plan.
struct KeyWindow {
    // change: what the test alters in the plan before the window is made.
    explicit KeyWindow(void (*change)(rt::WindowPlan&) = nullptr)
    {
        if (change)
            change(plan);
        window = win32.createWindow(plan, clicks);
        window->show();
        // Found by the design's caption "Prova" among the form windows.
        hwnd = FindWindowW(L"ZanfiroForm", L"Prova");
    }
    // Design index to child window, through the same id base as the plan.
    HWND control(int i) const { return GetDlgItem(hwnd, rt::win32::kFirstControlId + i); }

    void keys(const std::vector<std::pair<UINT, WPARAM>>& messages) { pressKeys(win32, messages); }

    rt::win32::Win32Backend win32{zanfiro::kProject};
    rt::WindowPlan plan = keyPlan(win32);
    Clicks clicks{plan};
    std::unique_ptr<rt::NativeWindow> window;
    HWND hwnd = nullptr;
};

// Shift held, for the thread's key state, while a test needs it.
class ShiftDown {
public:
    // Sets the high bit for VK_SHIFT and VK_LSHIFT in the thread's key state, so code reading the
    // key state sees Shift down. The destructor sets 0, not the state found before.
    ShiftDown() { set(0x80); }
    ~ShiftDown() { set(0); }
    ShiftDown(const ShiftDown&) = delete;
    ShiftDown& operator=(const ShiftDown&) = delete;

private:
    static void set(BYTE state)
    {
        std::array<BYTE, 256> keys{};
        // Read first so every other key keeps its state.
        GetKeyboardState(keys.data());
        keys[VK_SHIFT] = keys[VK_LSHIFT] = state;
        SetKeyboardState(keys.data());
    }
};

}  // namespace

TEST_CASE("Enter, Space and an access key press the button each names; Enter and Esc that no button takes go to the core")
{
    struct Row {
        const char* what;
        int focus;
        int hidden;  // a button hidden first; -1: none
        std::vector<std::pair<UINT, WPARAM>> keys;
        std::vector<std::string> reported;
    };
    const std::pair<UINT, WPARAM> enter{WM_KEYDOWN, VK_RETURN}, escape{WM_KEYDOWN, VK_ESCAPE};
    const std::pair<UINT, WPARAM> spaceDown{WM_KEYDOWN, VK_SPACE}, spaceUp{WM_KEYUP, VK_SPACE};
    const std::pair<UINT, WPARAM> altA{WM_SYSCHAR, 'a'};
    // Each row gets a fresh window, so clicks and focus from one row never reach the next.
    const Row rows[] = {
        {"Enter away from a button: the dialog manager presses the default", kIcon, -1, {enter}, {"Ok"}},
        {"Esc: the core", kIcon, -1, {escape}, {"Esc"}},
        {"Esc on the default button: still the core", kOk, -1, {escape}, {"Esc"}},
        {"Enter on a button: that button", kOther, -1, {enter}, {"Altro"}},
        {"Enter on the cancel button: that button", kCancel, -1, {enter}, {"Annulla"}},
        {"Space on a button: that button", kOther, -1, {spaceDown, spaceUp}, {"Altro"}},
        {"Space away from a button: nothing", kIcon, -1, {spaceDown, spaceUp}, {}},
        {"access key: its button", kIcon, -1, {altA}, {"Altro"}},
        {"Enter with the default hidden: the core", kIcon, kOk, {enter}, {"Enter"}},
        {"Esc with the cancel hidden: the core", kIcon, kCancel, {escape}, {"Esc"}},
    };
    // Shown as text on a failure.
    const auto listed = [](const std::vector<std::string>& reported) {
        std::string text;
        for (const std::string& r : reported)
            text += r + " ";
        return text;
    };
    for (const Row& row : rows) {
        CAPTURE(std::string(row.what));
        KeyWindow w;
        REQUIRE(w.hwnd);
        // The picture box has tabIndex 0, so it takes the focus first although it is not a button.
        REQUIRE(GetFocus() == w.control(kIcon));  // the plan's first focus
        if (row.hidden >= 0)
            REQUIRE(w.window->setVisible(static_cast<std::size_t>(row.hidden), false) == 0);
        SetFocus(w.control(row.focus));
        REQUIRE(GetFocus() == w.control(row.focus));
        w.keys(row.keys);
        // Compared as joined text, so a failure prints both lists readably.
        CHECK(listed(w.clicks.list) == listed(row.reported));
    }
}

TEST_CASE("the default button and the first focus are the plan's, whatever the design marks")
{
    // The design marks Ok as the default and the picture first in focus order.
    KeyWindow w([](rt::WindowPlan& plan) {
        plan.defaultControl = kOther;
        plan.firstFocus = kCancel;
    });
    REQUIRE(w.hwnd);
    CHECK(GetFocus() == w.control(kCancel));
    // Away from the buttons, the plan's default is named and drawn as the default.
    SetFocus(w.control(kIcon));
    // Tells the window the focus is now on the icon, as the dialog manager hears when the focus
    // moves by keyboard, so the default button's style is settled before it is read.
    SendMessageW(w.hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(w.control(kIcon)), TRUE);
    // DM_GETDEFID gives the id in the low word and DC_HASDEFID in the high; with kOther = 2 the id
    // is kFirstControlId + 2.
    CHECK(SendMessageW(w.hwnd, DM_GETDEFID, 0, 0) == MAKELRESULT(rt::win32::kFirstControlId + kOther, DC_HASDEFID));
    CHECK((GetWindowLongPtrW(w.control(kOther), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
    CHECK((GetWindowLongPtrW(w.control(kOk), GWL_STYLE) & BS_TYPEMASK) == BS_PUSHBUTTON);
    w.keys({{WM_KEYDOWN, VK_RETURN}});
    CHECK(w.clicks.list == std::vector<std::string>{"Altro"});
}

TEST_CASE("on System Info, which has no cancel button, Esc does nothing; Enter and Space press Prego")
{
    const std::pair<UINT, WPARAM> enter{WM_KEYDOWN, VK_RETURN}, escape{WM_KEYDOWN, VK_ESCAPE};
    const std::pair<UINT, WPARAM> spaceDown{WM_KEYDOWN, VK_SPACE}, spaceUp{WM_KEYUP, VK_SPACE};
    // Runs twice with a fresh program: once pressing Enter, once Space down and up.
    for (const auto& keys : {std::vector{enter}, std::vector{spaceDown, spaceUp}}) {
        Program program;
        REQUIRE(program.main);
        const HWND about = program.openAbout();
        REQUIRE(about);
        SendMessageW(program.button(about, L"&System Info..."), BM_CLICK, 0, 0);
        const HWND info = FindWindowW(L"ZanfiroForm", L"System Info");
        REQUIRE(info);
        REQUIRE(GetFocus() == program.button(info, L"Prego"));
        // Esc is sent first and must leave System Info open, so the keys that follow are pressed
        // on a window still there.
        pressKeys(program.win32, {escape});
        CHECK(IsWindowVisible(info));
        pressKeys(program.win32, keys);
        CHECK_FALSE(IsWindow(info));
        CHECK(IsWindowVisible(about));
    }
}

TEST_CASE("Tab and Shift+Tab go round the design's focus order, passing over what cannot take the focus")
{
    KeyWindow w;
    REQUIRE(w.hwnd);
    REQUIRE(GetFocus() == w.control(kIcon));
    const std::pair<UINT, WPARAM> tab{WM_KEYDOWN, VK_TAB};
    // From the icon, tabIndex 1, 2, 3 follow, then it wraps to 0. The label, the image and the
    // line never take the focus.
    for (const int next : {kOk, kCancel, kOther, kIcon}) {
        w.keys({tab});
        CHECK(GetFocus() == w.control(next));
    }
    {
        // Shift is held only within this block, so the same four presses run the order backwards.
        const ShiftDown shift;
        for (const int previous : {kOther, kCancel, kOk, kIcon}) {
            w.keys({tab});
            CHECK(GetFocus() == w.control(previous));
        }
    }
    // With Cancel hidden, two Tabs from the icon go to Ok, then straight to Altro.
    REQUIRE(w.window->setVisible(kCancel, false) == 0);
    w.keys({tab});
    w.keys({tab});
    CHECK(GetFocus() == w.control(kOther));
    CHECK(w.clicks.list.empty());
    CHECK(GetFocus() != w.control(kLabel));
}

TEST_CASE("a caption and a visibility set take effect, and a window gone refuses both")
{
    KeyWindow w;
    REQUIRE(w.hwnd);
    for (const int control : {kLabel, kOk}) {
        CAPTURE(control);
        const auto i = static_cast<std::size_t>(control);
        const rt::ControlPlan& plan = w.plan.controls[i];
        std::string text;
        // makeCaption builds the caption for the control's widget kind and font; caption must read
        // back the raw text, '&' included.
        CHECK(w.window->setCaption(i, rt::makeCaption("&nuovo", plan.widget, plan.font)) == 0);
        CHECK(w.window->caption(i, text) == 0);
        CHECK(text == "&nuovo");
    }
    // The label shows its '&'; the button underlines the n.
    CHECK((GetWindowLongPtrW(w.control(kLabel), GWL_STYLE) & SS_NOPREFIX) != 0);
    // The drawn-only kinds are hidden too, each through the same call as the buttons.
    for (const int control : {kLabel, kOk, kImage, kIcon, kLine}) {
        CAPTURE(control);
        CHECK(w.window->setVisible(static_cast<std::size_t>(control), false) == 0);
        CHECK_FALSE(IsWindowVisible(w.control(control)));
    }
    // The window is destroyed behind the backend's back. Every call after that must answer
    // kRefusedByWindowSystem, and a failed caption read leaves its output untouched.
    DestroyWindow(w.hwnd);
    std::string text = "unchanged";
    CHECK(w.window->show() == rt::kRefusedByWindowSystem);
    CHECK(w.window->caption(kLabel, text) == rt::kRefusedByWindowSystem);
    CHECK(text == "unchanged");
    CHECK(w.window->setCaption(kLabel, rt::makeCaption("x", rt::Widget::Text, {})) == rt::kRefusedByWindowSystem);
    CHECK(w.window->setVisible(kLabel, true) == rt::kRefusedByWindowSystem);
}

TEST_CASE("the close box unloads its form: the program ends with the last window, whichever it is")
{
    Program program;
    REQUIRE(program.main);
    const HWND about = program.openAbout();
    REQUIRE(about);
    // Closing the main window while About is open destroys only the main window, and the program
    // has not yet finished.
    SendMessageW(program.main, WM_CLOSE, 0, 0);
    CHECK_FALSE(IsWindow(program.main));
    CHECK(IsWindowVisible(about));
    CHECK_FALSE(program.test.backend.finishedStatus.has_value());
    // Closing the last window finishes the program with status 0.
    SendMessageW(about, WM_CLOSE, 0, 0);
    CHECK_FALSE(IsWindow(about));
    CHECK(program.test.backend.finishedStatus == 0);
    // The end posted the loop's quit: take it, for the tests after this one.
    MSG msg;
    // A WM_QUIT left here would end the next message loop this thread runs before it handles
    // anything.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

TEST_CASE("a window's focus comes back to where it was when the window is active again")
{
    Program program;
    REQUIRE(program.main);
    const HWND about = program.openAbout();
    REQUIRE(about);
    SetForegroundWindow(program.main);
    const HWND chiudi = program.button(program.main, L"Chiudi");
    SetFocus(chiudi);
    REQUIRE(GetFocus() == chiudi);
    // About, when activated, puts the focus on its OK button; returning to main must restore
    // Chiudi, not the window's first control.
    SetForegroundWindow(about);
    CHECK(GetFocus() == program.button(about, L"OK"));
    SetForegroundWindow(program.main);
    CHECK(GetActiveWindow() == program.main);
    CHECK(GetFocus() == chiudi);
}

TEST_CASE("the window already open comes forward and takes the keyboard when shown again")
{
    Program program;
    REQUIRE(program.main);
    const HWND about = program.openAbout();
    REQUIRE(about);
    SetForegroundWindow(program.main);
    // Raises main above About in the stacking, so the check after the second open shows About
    // really came forward.
    BringWindowToTop(program.main);
    REQUIRE(above(program.main, about));
    REQUIRE(GetActiveWindow() == program.main);
    // Opening again returns the same handle: no second About window is made.
    CHECK(program.openAbout() == about);
    CHECK(above(about, program.main));
    CHECK(GetActiveWindow() == about);
    CHECK(GetForegroundWindow() == about);
}

TEST_CASE("every control stands at its designed pixels, with its designed border, alignment and wrapping")
{
    Program program;
    REQUIRE(program.main);
    const HWND about = program.openAbout();
    REQUIRE(about);
    SendMessageW(program.button(about, L"&System Info..."), BM_CLICK, 0, 0);
    const HWND info = FindWindowW(L"ZanfiroForm", L"System Info");
    REQUIRE(info);

    // Every label draws its own text, the digit boxes ("box") inside a
    // sunken edge; "-" for the other kinds.
    struct Row {
        const char* form;
        const char* control;
        RECT rect;  // left, top, right, bottom in the client area
        const char* text;
    };
    // Turns x, y, width and height into a RECT; at(16, 32, 89, 65) gives {16, 32, 105, 97}.
    const auto at = [](int x, int y, int w, int h) { return RECT{x, y, x + w, y + h}; };
    const Row rows[] = {
        {"Form1", "Command3", at(360, 296, 97, 41), "-"},
        {"Form1", "Command2", at(16, 120, 89, 65), "-"},
        {"Form1", "Command1", at(16, 32, 89, 65), "-"},
        {"Form1", "Label5", at(16, 280, 169, 57), "line"},
        {"Form1", "Image1", at(160, 112, 297, 225), "-"},
        {"Form1", "Label2", at(240, 40, 89, 57), "box"},
        {"Form1", "Label4", at(16, 200, 129, 65), "own"},
        {"Form1", "Label3", at(352, 40, 89, 57), "box"},
        {"Form1", "Label1", at(128, 40, 89, 57), "box"},
        // The picture box sizes itself to its 32 x 32 icon plus its border.
        {"frmAbout", "picIcon", at(16, 16, 36, 36), "-"},
        {"frmAbout", "cmdOK", at(283, 176, 84, 31), "-"},
        {"frmAbout", "cmdSysInfo", at(284, 216, 83, 31), "-"},
        {"frmAbout", "Label2", at(80, 16, 201, 33), "line"},
        {"frmAbout", "Label1", at(80, 56, 273, 105), "wrap"},
        {"frmAbout", "Line1(1)", at(6, 163, 371, 1), "-"},
        {"frmAbout", "Line1(0)", at(7, 164, 370, 2), "-"},
        {"frmAbout", "lblDisclaimer", at(17, 175, 258, 71), "wrap"},
        {"Form2", "Prego", at(80, 48, 105, 33), "-"},
        {"Form2", "Label1", at(8, 16, 185, 65), "wrap"},
    };
    for (const Row& row : rows) {
        CAPTURE(std::string(row.form));
        CAPTURE(std::string(row.control));
        const std::string_view form = row.form;
        // The form name picks the window the row is read from: the main window, About or System
        // Info.
        const HWND window = form == "Form1" ? program.main : form == "frmAbout" ? about : info;
        const HWND control = controlNamed(program, row.form, row.control, window);
        REQUIRE(control);
        const RECT r = clientOf(control, window);
        CHECK(r.left == row.rect.left);
        CHECK(r.top == row.rect.top);
        CHECK(r.right == row.rect.right);
        CHECK(r.bottom == row.rect.bottom);
        const std::string_view text = row.text;
        // Only rows of labels go on to the style checks.
        if (text == "-")
            continue;
        const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE) & SS_TYPEMASK;
        // Only the digit boxes have a sunken client edge; every label row, whatever its text, is
        // owner-drawn.
        const bool sunken = GetWindowLongPtrW(control, GWL_EXSTYLE) & WS_EX_CLIENTEDGE;
        CHECK(sunken == (text == "box"));
        CHECK(style == SS_OWNERDRAW);
    }
}

TEST_CASE("the controls stack as the core orders them, buttons above the labels and pictures they overlap")
{
    Program program;
    REQUIRE(program.main);
    const HWND about = program.openAbout();
    REQUIRE(about);
    for (const auto& [form, window] : {std::pair{"Form1", program.main}, std::pair{"frmAbout", about}}) {
        CAPTURE(form);
        // The children read from bottom to top, as design indices, must equal the plan's stacking
        // list.
        CHECK(stackedControls(window) == program.test.window(form).plan().stacking);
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
            // Eight characters hold "IME" and its terminator; a longer class name is cut to seven
            // and so cannot compare equal.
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
    // The About window's owner is the dialogs' hidden owner, which must stay hidden and alive
    // after the close.
    const HWND owner = GetWindow(about, GW_OWNER);
    REQUIRE(owner);
    CHECK_FALSE(IsWindowVisible(owner));
    SendMessageW(owner, WM_CLOSE, 0, 0);
    CHECK(IsWindow(owner));
    CHECK(IsWindowVisible(about));
    // The stray close must also raise no report.
    CHECK(program.test.backend.reports.empty());
}

TEST_CASE("a window destroyed from outside keeps no handle: the window system refuses what is asked of it")
{
    Program program;
    REQUIRE(program.main);
    const HWND about = program.openAbout();
    REQUIRE(about);
    DestroyWindow(about);
    rt::NativeWindow& window = program.test.window("frmAbout");
    CHECK_FALSE(window.isShown());
    CHECK(window.show() == rt::kRefusedByWindowSystem);
    std::string text;
    CHECK(window.caption(0, text) == rt::kRefusedByWindowSystem);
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
    // A thread timer with no window, firing every 50 ms until the box is found, dismisses the
    // error box from inside its loop.
    REQUIRE(SetTimer(nullptr, 0, 50, &answerErrorBox));
    // Blocks until the timer dismisses the box.
    program.win32.reportError("Zanfiro", "Tipo non corrispondente");
    CHECK(GetActiveWindow() == program.main);
    CHECK(GetFocus() == gira);
}

TEST_CASE("the label in small capitals draws itself in its design's colour")
{
    Program program;
    REQUIRE(program.main);
    const HWND label = controlNamed(program, "Form1", "Label4", program.main);
    REQUIRE(label);
    RECT r{};
    // A client rectangle starts at 0, 0, so right and bottom are the width and height.
    GetClientRect(label, &r);
    // Drawn as the window would have it drawn, into a bitmap of the test's.
    BITMAPINFO info{};
    // A negative height makes a top-down DIB, so pixel i lies in row i / width.
    info.bmiHeader = {sizeof info.bmiHeader, r.right, -r.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    REQUIRE(bitmap);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_STATIC;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(label));
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = label;
    item.hDC = dc;
    item.rcItem = r;
    // Sent to the parent, as the system would send it, which hands the drawing to the label.
    SendMessageW(program.main, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    // GDI may batch drawing, so it is flushed before the bits are read directly.
    GdiFlush();
    int purple = 0;
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    // Counts pixels whose low 24 bits, read as 0xRRGGBB, equal 0x800080.
    for (LONG i = 0; i < r.right * r.bottom; ++i)
        purple += (pixels[i] & 0xFFFFFF) == 0x800080 ? 1 : 0;
    // The old bitmap is selected back before the DC and the bitmap are deleted.
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
    CHECK(purple > 200);
}

TEST_CASE("the window's icons are the plan's images, of the sizes Windows draws")
{
    Program program;
    REQUIRE(program.main);
    // The plan carries two images: the first for the small icon, the second for the big one.
    const auto images = program.test.window("Form1").plan().iconImages;
    REQUIRE(images.size() == 2);
    for (const auto& [which, image] : {std::pair{ICON_SMALL, images[0]}, std::pair{ICON_BIG, images[1]}}) {
        CAPTURE(which);
        const std::span<const std::uint8_t> rgba = rt::resource(image);
        const auto icon = reinterpret_cast<HICON>(SendMessageW(program.main, WM_GETICON, which, 0));
        REQUIRE(icon);
        ICONINFO info{};
        REQUIRE(GetIconInfo(icon, &info));
        BITMAP bitmap{};
        GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
        const int side = bitmap.bmWidth;
        // The resource must hold exactly four RGBA bytes per pixel of the icon's side; a side of
        // 16 needs 1024 bytes.
        REQUIRE(static_cast<std::size_t>(side) * side * 4 == rgba.size());
        BITMAPINFO header{};
        header.bmiHeader = {sizeof header.bmiHeader, side, -side, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        std::vector<std::uint8_t> bgra(rgba.size());
        const HDC screen = GetDC(nullptr);
        // GetDIBits answers the number of rows copied, which must be the whole side.
        REQUIRE(GetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(side), bgra.data(), &header, DIB_RGB_COLORS) == side);
        ReleaseDC(nullptr, screen);
        // GetIconInfo hands back bitmaps the caller must delete.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        // Every opaque pixel in the image's colour.
        int opaque = 0, alike = 0;
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            // Pixels that are not fully opaque are skipped, so only opaque colours are compared.
            if (rgba[i + 3] != 255)
                continue;
            ++opaque;
            // The DIB is in BGRA order, so its bytes 0 and 2 are compared with the image's bytes 2
            // and 0.
            alike += bgra[i] == rgba[i + 2] && bgra[i + 1] == rgba[i + 1] && bgra[i + 2] == rgba[i] ? 1 : 0;
        }
        // More opaque pixels than the icon's side, so an almost empty image fails.
        CHECK(opaque > side);
        CHECK(alike == opaque);
    }
}

TEST_CASE("a new DPI moves and resizes the window once, to the suggested rectangle, and scales its controls")
{
    // At 144 dpi the halves show how sizes round: to the nearest pixel, as Windows scales.
    struct Row {
        unsigned dpi;
        RECT gira;        // 16, 32, 89 x 65 at 96 dpi
        LONG bannerFont;  // "Hai Vinto!": 35 pixels high at 96 dpi
    };
    // At 192 dpi everything doubles. At 144 everything grows by half: 89 x 65 becomes 133.5 x
    // 97.5, rounded to 134 x 98, and the 35-pixel font becomes 52.5, rounded to 53, written
    // negative as a character height.
    for (const Row row : {Row{192, {32, 64, 32 + 178, 64 + 130}, -70}, Row{144, {24, 48, 24 + 134, 48 + 98}, -53}}) {
        CAPTURE(row.dpi);
        Program program;
        REQUIRE(program.main);
        const HWND gira = program.button(program.main, L"Gira");

        std::vector<UINT> messages;
        g_messages = &messages;
        g_watched = program.main;
        // Hooks only this thread, which is where the synchronous SendMessage below runs the window
        // procedure.
        const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, &watch, nullptr, GetCurrentThreadId());
        REQUIRE(hook);
        RECT suggested{40, 30, 40 + 960, 30 + 760};
        // Sent straight to the window with the suggested rectangle, as the system does on a move
        // to another monitor; both words of wParam carry the new DPI.
        SendMessageW(program.main, WM_DPICHANGED, MAKEWPARAM(row.dpi, row.dpi), reinterpret_cast<LPARAM>(&suggested));
        UnhookWindowsHookEx(hook);
        g_messages = nullptr;

        int moves = 0;
        for (const UINT m : messages)
            moves += m == WM_WINDOWPOSCHANGED ? 1 : 0;
        // Exactly one WM_WINDOWPOSCHANGED: the move and the resize must come in a single change.
        CHECK(moves == 1);
        RECT now{};
        GetWindowRect(program.main, &now);
        CHECK(now.left == suggested.left);
        CHECK(now.top == suggested.top);
        CHECK(now.right - now.left == suggested.right - suggested.left);
        CHECK(now.bottom - now.top == suggested.bottom - suggested.top);
        const RECT after = clientOf(gira, program.main);
        CHECK(after.left == row.gira.left);
        CHECK(after.top == row.gira.top);
        CHECK(after.right == row.gira.right);
        CHECK(after.bottom == row.gira.bottom);

        // The captions' fonts are made again at the new DPI.
        const HWND banner = controlNamed(program, "Form1", "Label5", program.main);
        REQUIRE(banner);
        LOGFONTW font{};
        REQUIRE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(banner, WM_GETFONT, 0, 0)), sizeof font, &font));
        // The label's font must be made again at the new DPI, with the height given by the row.
        CHECK(font.lfHeight == row.bannerFont);

        // The title bar's and the taskbar's icons, of the sizes Windows draws at that DPI.
        for (const auto& [which, metric] : {std::pair{ICON_BIG, SM_CXICON}, std::pair{ICON_SMALL, SM_CXSMICON}}) {
            CAPTURE(which);
            const auto icon = reinterpret_cast<HICON>(SendMessageW(program.main, WM_GETICON, which, 0));
            REQUIRE(icon);
            ICONINFO info{};
            REQUIRE(GetIconInfo(icon, &info));
            BITMAP bitmap{};
            // An icon with no colour bitmap is measured by its mask.
            GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
            // The expected side is the metric scaled by dpi / 96 with MulDiv's rounding; a metric
            // of 32 at 144 dpi gives 48.
            CHECK(bitmap.bmWidth == MulDiv(GetSystemMetrics(metric), static_cast<int>(row.dpi), 96));
        }
    }
}
