// SPDX-License-Identifier: MIT
// A seeded storm of a player's actions against the real Zanfiro.exe, driven
// from another process as a player would: mouse clicks and keys through the
// system's input queue, and the close box. After every action no window may
// be open twice and no error box may show; "Chiudi" comes last and the
// program must end with status 0, leaving no window.
//
//   storm.exe PROGRAM [ACTIONS [SEED]]     (400 actions; the seed is printed)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Titles by which look sorts the program's windows; the main and System Info titles must match
// whole, the instructions title only at its start.
constexpr wchar_t kMain[] = L"Zanfiro by Dunvaro (r)";
constexpr wchar_t kAbout[] = L"Informazioni su Zanfiro";  // the title's start
constexpr wchar_t kInfo[] = L"System Info";

std::wstring textOf(HWND hwnd)
{
    // One more than the length for the terminator GetWindowTextW writes, then cut to the count it
    // copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The process id rides along so the EnumWindows callback, which receives only this struct's
// address, can skip other programs' windows.
struct Windows {
    DWORD process = 0;
    std::vector<HWND> main, about, info, other;
};

// The visible top-level windows of the program, by title.
Windows look(DWORD process)
{
    Windows w;
    w.process = process;
    // A captureless lambda converts to the callback type; returning TRUE for every window keeps
    // the enumeration going to the end.
    EnumWindows(
        [](HWND hwnd, LPARAM param) {
            auto& w = *reinterpret_cast<Windows*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            if (owner != w.process || !IsWindowVisible(hwnd))
                return TRUE;
            const std::wstring title = textOf(hwnd);
            // A visible window with any other title lands in other, which check counts as an error
            // box.
            if (title == kMain)
                w.main.push_back(hwnd);
            else if (title.rfind(kAbout, 0) == 0)
                w.about.push_back(hwnd);
            else if (title == kInfo)
                w.info.push_back(hwnd);
            else
                w.other.push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&w));
    return w;
}

HWND button(HWND window, const wchar_t* caption)
{
    // The first direct child of class BUTTON whose caption matches exactly, so "&System Info..."
    // keeps its ampersand; a null window or no match gives null.
    return window ? FindWindowExW(window, nullptr, L"BUTTON", caption) : nullptr;
}

void sendInputs(std::vector<INPUT> inputs)
{
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A left click at a screen point, through the input queue.
void clickAt(POINT p)
{
    // Absolute mouse coordinates run from 0 to 65535 across the screen: on a 1920-pixel-wide
    // screen w is 1919, and x = 960 maps to MulDiv(960, 65535, 1919) = 32785.
    const int w = GetSystemMetrics(SM_CXSCREEN) - 1, h = GetSystemMetrics(SM_CYSCREEN) - 1;
    INPUT move{};
    move.type = INPUT_MOUSE;
    move.mi.dx = MulDiv(p.x, 65535, w);
    move.mi.dy = MulDiv(p.y, 65535, h);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    // Down and up reuse move's position with MOVE dropped; all three go in one SendInput call, so
    // no other input comes between them.
    INPUT down = move, up = move;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    sendInputs({move, down, up});
}

void clickControl(HWND control)
{
    RECT r{};
    GetWindowRect(control, &r);
    // The centre of the control in screen coordinates, as GetWindowRect gives them.
    clickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// Activates a window as a click on its caption would.
void activate(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    // A point on the title bar: with top 100 and a 23-pixel caption, y = 100 + 11 + 2 = 113.
    clickAt(POINT{(r.left + r.right) / 2, r.top + GetSystemMetrics(SM_CYCAPTION) / 2 + 2});
}

INPUT key(WORD vk, bool up)
{
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

void press(WORD vk, WORD modifier = 0)
{
    // Modifier down, key down, key up, modifier up, all in one call, so Alt+S arrives as a chord.
    std::vector<INPUT> in;
    if (modifier)
        in.push_back(key(modifier, false));
    in.push_back(key(vk, false));
    in.push_back(key(vk, true));
    if (modifier)
        in.push_back(key(modifier, true));
    sendInputs(in);
}

// Lets the program take what was sent: a message sent to its thread returns
// only once the thread asks for messages again.
void settle(HWND anyWindow)
{
    // WM_NULL does nothing, but SendMessageTimeoutW returns only once the thread took it, after 2
    // seconds, or at once if the thread hangs; three rounds with 15 ms sleeps give queued input
    // and what it sets off time to be handled. With no window it only sleeps.
    for (int i = 0; i < 3; ++i) {
        DWORD_PTR ignored = 0;
        if (anyWindow)
            SendMessageTimeoutW(anyWindow, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored);
        Sleep(15);
    }
}

// Thrown to stop the storm; main catches it, prints the reason with the seed and ends the program.
struct Failure {
    std::string what;
};

void check(const Windows& w, int step, const char* action)
{
    // Builds a message such as "after action 12 (about: Escape): 2 instructions windows" and
    // throws it.
    auto fail = [&](const char* what, std::size_t n) {
        char text[200];
        std::snprintf(text, sizeof text, "after action %d (%s): %zu %s", step, action, n, what);
        throw Failure{text};
    };
    // Exactly one main window, at most one of each dialog, and no window with another title.
    if (w.main.size() != 1)
        fail("main windows", w.main.size());
    if (w.about.size() > 1)
        fail("instructions windows", w.about.size());
    if (w.info.size() > 1)
        fail("'System Info' windows", w.info.size());
    if (!w.other.empty())
        fail("other windows (an error box?)", w.other.size());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: storm.exe PROGRAM [ACTIONS [SEED]]\n", stderr);
        return 2;
    }
    // A missing count means 400; text that is no number gives 0 actions, so only the start and the
    // end are checked.
    const int actions = argc > 2 ? std::atoi(argv[2]) : 400;
    // Without a seed one is drawn from random_device and printed, so a failing run can be
    // repeated.
    const unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : std::random_device{}();
    std::printf("storm: %d actions, seed %u\n", actions, seed);
    std::fflush(stdout);
    // Makes window rectangles and screen metrics physical pixels, the units clickAt scales mouse
    // coordinates from.
    SetProcessDPIAware();

    // Under Wine a Unix path is reached through drive Z:.
    std::string path = argv[1];
    // A path starting with '/' gets backslashes and the Z: drive: /tmp/build/Zanfiro.exe becomes
    // Z:\tmp\build\Zanfiro.exe.
    if (path.rfind('/', 0) == 0) {
        for (char& c : path)
            c = c == '/' ? '\\' : c;
        path = "Z:" + path;
    }
    // Quoted so a path with spaces stays one argument; CreateProcessA takes a non-const buffer,
    // hence data() of a local string.
    std::string command = "\"" + path + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION program{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &program)) {
        std::fprintf(stderr, "storm: cannot start %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    // Waits up to 30 seconds for the program to go idle, then polls up to 300 times, every 100 ms,
    // for its main window.
    WaitForInputIdle(program.hProcess, 30000);
    int status = 1;
    try {
        Windows w;
        for (int i = 0; i < 300 && (w = look(program.dwProcessId)).main.empty(); ++i)
            Sleep(100);
        // If the main window never showed, this fails with 0 main windows.
        check(w, 0, "start");

        // The same seed gives the same sequence of picks, and so the same storm, as long as the
        // program opens the same windows.
        std::mt19937 random(seed);
        for (int step = 1; step <= actions; ++step) {
            w = look(program.dwProcessId);
            // The check after the previous step left exactly one main window.
            const HWND main = w.main.front();
            const HWND about = w.about.empty() ? nullptr : w.about.front();
            const HWND info = w.info.empty() ? nullptr : w.info.front();
            // Each open window: its buttons, its keys, its close box; never
            // "Chiudi" or the main window's close box, which end the game.
            struct Choice {
                const char* name;
                HWND window;
                int kind;  // 0 click a button, 1 key, 2 close box, 3 activate
                const wchar_t* caption;
                WORD vk, modifier;
            };
            // The list grows with the open windows: 8 choices with the main window alone, 21 with
            // both dialogs open, each equally likely.
            std::vector<Choice> choices = {
                {"Gira", main, 0, L"Gira", 0, 0},
                {"Come si gioca?", main, 0, L"Come si gioca?", 0, 0},
                {"main: Return", main, 1, nullptr, VK_RETURN, 0},
                {"main: Space", main, 1, nullptr, VK_SPACE, 0},
                {"main: Tab", main, 1, nullptr, VK_TAB, 0},
                {"main: Shift+Tab", main, 1, nullptr, VK_TAB, VK_SHIFT},
                {"main: Escape", main, 1, nullptr, VK_ESCAPE, 0},
                {"main: activate", main, 3, nullptr, 0, 0},
            };
            if (about) {
                choices.insert(choices.end(), {
                    {"OK", about, 0, L"OK", 0, 0},
                    {"&System Info...", about, 0, L"&System Info...", 0, 0},
                    {"about: Alt+S", about, 1, nullptr, 'S', VK_MENU},
                    {"about: Return", about, 1, nullptr, VK_RETURN, 0},
                    {"about: Escape", about, 1, nullptr, VK_ESCAPE, 0},
                    {"about: Tab", about, 1, nullptr, VK_TAB, 0},
                    {"about: close box", about, 2, nullptr, 0, 0},
                    {"about: activate", about, 3, nullptr, 0, 0},
                });
            }
            if (info) {
                choices.insert(choices.end(), {
                    {"Prego", info, 0, L"Prego", 0, 0},
                    {"info: Return", info, 1, nullptr, VK_RETURN, 0},
                    {"info: Escape", info, 1, nullptr, VK_ESCAPE, 0},
                    {"info: close box", info, 2, nullptr, 0, 0},
                    {"info: activate", info, 3, nullptr, 0, 0},
                });
            }
            // Return or Space with "Chiudi" focused would end the game: Tab instead.
            const auto pressesChiudi = [main](const Choice& c) {
                // Only Return and Space press a focused button; focus is read from the program's
                // GUI thread, since this process has its own.
                if (c.vk != VK_RETURN && c.vk != VK_SPACE)
                    return false;
                GUITHREADINFO thread{};
                thread.cbSize = sizeof thread;
                return GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &thread) && thread.hwndFocus &&
                       thread.hwndFocus == button(main, L"Chiudi");
            };
            const Choice& c = choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random)];
            switch (c.kind) {
            case 0:
                // A button that is not found, as when its window closed meanwhile, leaves the step
                // doing nothing.
                if (const HWND b = button(c.window, c.caption))
                    clickControl(b);
                break;
            case 1:
                // Keys go to the active window: make it so first.
                if (GetForegroundWindow() != c.window) {
                    activate(c.window);
                    settle(c.window);
                }
                if (GetForegroundWindow() != c.window)
                    break;  // another window came forward meanwhile
                // Tab takes the place of the key but keeps its modifier, which is 0 for every
                // Return and Space choice.
                press(pressesChiudi(c) ? WORD{VK_TAB} : c.vk, c.modifier);
                break;
            case 2:
                // Posted, not sent, so the storm never waits on the program's handling of it; this
                // is the request the close box makes.
                PostMessageW(c.window, WM_SYSCOMMAND, SC_CLOSE, 0);
                break;
            default:
                activate(c.window);
                break;
            }
            // Settles through the main window, which exists whichever window was acted on.
            settle(main);
            // A zero wait only tests whether the program has ended; any end before "Chiudi" fails
            // the run.
            if (WaitForSingleObject(program.hProcess, 0) == WAIT_OBJECT_0)
                throw Failure{"the program ended at action " + std::to_string(step) + " (" + c.name + ")"};
            check(look(program.dwProcessId), step, c.name);
        }

        std::puts("storm: all actions done; \"Chiudi\" ends the game");
        w = look(program.dwProcessId);
        // The loop never picks "Chiudi", so this is the one action meant to end the program; it
        // gets 20 seconds.
        clickControl(button(w.main.front(), L"Chiudi"));
        if (WaitForSingleObject(program.hProcess, 20000) != WAIT_OBJECT_0)
            throw Failure{"the program did not end after \"Chiudi\""};
        // Starts at 1 so a failed GetExitCodeProcess counts as a bad status.
        DWORD code = 1;
        GetExitCodeProcess(program.hProcess, &code);
        if (code != 0)
            throw Failure{"the program ended with status " + std::to_string(code)};
        // Windows are looked up by the ended process's id; any one still visible fails the run.
        const Windows left = look(program.dwProcessId);
        if (!left.main.empty() || !left.about.empty() || !left.info.empty() || !left.other.empty())
            throw Failure{"windows remain after the end"};
        std::printf("storm: passed, %d actions, seed %u, status 0\n", actions, seed);
        status = 0;
    } catch (const Failure& f) {
        std::fprintf(stderr, "storm: FAIL (seed %u): %s\n", seed, f.what.c_str());
        // On failure the program is ended with status 3 so it does not outlive the storm; status
        // stays 1.
        TerminateProcess(program.hProcess, 3);
    }
    CloseHandle(program.hThread);
    CloseHandle(program.hProcess);
    // 0 only after every check passed, 1 on any failure; 2 was returned earlier for bad usage.
    return status;
}
