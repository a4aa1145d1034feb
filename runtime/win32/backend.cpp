// SPDX-License-Identifier: MIT
#include "runtime/win32/backend.hpp"
#include "runtime/win32/platform.hpp"

#include "runtime/runtime.hpp"
#include "runtime/win32/formwindow.hpp"
#include "runtime/win32/library.hpp"
#include "runtime/win32/systemerror.hpp"
#include "runtime/win32/text.hpp"

#include <cstdio>

namespace rt::win32 {

namespace {

HINSTANCE programInstance() { return GetModuleHandleW(nullptr); }

// The forms take no text, only clicks and keys: no input method has
// anything to compose for them, and none can hold back an access key's
// letter to compose with it. Under Wine, starting one at the first focus
// also loads OLE, a tenth of the program's start. imm32 comes with user32;
// where it is missing, there is nothing to turn off.
void disableInputMethods()
{
    using ImmDisableImeFn = BOOL(WINAPI*)(DWORD);
    if (const auto disable = libraryFunction<ImmDisableImeFn>(GetModuleHandleW(L"imm32.dll"), "ImmDisableIME"))
        disable(static_cast<DWORD>(-1));  // every thread
}

}  // namespace

Win32Backend::Win32Backend(const ProjectHeader& project)
    : m_programName(project.title), m_className(widen(project.title) + L"Form")
{
    disableInputMethods();  // before the first window, which would start one
    const HINSTANCE instance = programInstance();
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &FormWindow::procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = m_className.c_str();
    m_class = RegisterClassExW(&windowClass);
    if (!m_class)
        throw RuntimeError(err::OutOfMemory);
}

// Made with the first fixed dialog, not at start: most runs open none.
HWND Win32Backend::dialogOwner()
{
    if (m_owner || m_ownerFailed)
        return m_owner;
    m_owner = CreateWindowExW(0, MAKEINTATOM(m_class), L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                              programInstance(), nullptr);
    if (!m_owner) {
        m_ownerFailed = true;
        const std::string reason = systemMessage(GetLastError());
        std::fprintf(stderr,
                     "%.*s: la finestra nascosta che possiede i dialoghi non si crea (CreateWindowEx: %s): "
                     "i dialoghi avranno un pulsante nella barra delle applicazioni\n",
                     static_cast<int>(m_programName.size()), m_programName.data(), reason.c_str());
    }
    return m_owner;
}

Win32Backend::~Win32Backend()
{
    if (m_owner)
        DestroyWindow(m_owner);
    UnregisterClassW(MAKEINTATOM(m_class), programInstance());
}

bool Win32Backend::hasFontFamily(std::string_view family) const
{
    return m_faces.has(family);
}

std::unique_ptr<NativeWindow> Win32Backend::createWindow(const WindowPlan& plan, WindowEvents& events)
{
    // A dialog is owned by the hidden window, which keeps it off the taskbar.
    const HWND owner = plan.role == Role::Dialog ? dialogOwner() : nullptr;
    return std::make_unique<FormWindow>(plan, events, m_class, owner);
}

void Win32Backend::beep()
{
    MessageBeep(MB_OK);
}

void Win32Backend::reportError(std::string_view title, std::string_view message)
{
    const std::wstring text = widen(message), caption = widen(title);
    const HWND active = GetActiveWindow();
    // Task-modal: every window of the program waits for the answer.
    if (!MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND)) {
        // No screen to show it on: at least the console hears of it.
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(),
                     static_cast<int>(message.size()), message.data());
    }
    // The box goes while our windows are still disabled, so Windows activates
    // none of them: the window the player was in takes the keyboard back.
    if (active && IsWindow(active) && IsWindowVisible(active) && IsWindowEnabled(active))
        SetForegroundWindow(active);
}

bool Win32Backend::runBlocks() const
{
    return true;
}

int Win32Backend::run()
{
    MSG msg{};
    BOOL got;
    while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
        // Dialog keys for every form: Enter, Esc, access keys; Tab our own way.
        // Either may end the form the message was for: it is not used after.
        const HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
        if (FormWindow* form = FormWindow::fromHandle(root, m_class))
            if (form->handleTab(msg) || IsDialogMessageW(root, &msg))
                continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return got == 0 ? static_cast<int>(msg.wParam) : 1;
}

void Win32Backend::finished(int status)
{
    PostQuitMessage(status);
}

namespace {

std::unique_ptr<Backend> createBackend(const ProjectHeader& project, int&, char**)
{
    return std::make_unique<Win32Backend>(project);
}

}  // namespace

// Windows hands a program no options of its own.
const Platform& platform()
{
    static const Platform win32{"win32", {}, {}, &createBackend};
    return win32;
}

}  // namespace rt::win32
