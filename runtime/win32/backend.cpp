// SPDX-License-Identifier: MIT
#include "runtime/win32/backend.hpp"
#include "runtime/win32/platform.hpp"

#include "runtime/controlkinds.hpp"
#include "runtime/geometry.hpp"
#include "runtime/runtime.hpp"
#include "runtime/win32/accessibility.hpp"
#include "runtime/win32/controls.hpp"
#include "runtime/win32/dialogkeys.hpp"
#include "runtime/win32/dpi.hpp"
#include "runtime/win32/fonts.hpp"
#include "runtime/win32/library.hpp"
#include "runtime/win32/text.hpp"

#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace rt::win32 {

namespace {

constexpr wchar_t kFormClass[] = L"ZanfiroForm";

HINSTANCE programInstance() { return GetModuleHandleW(nullptr); }

// The system's own words for an error code, on one line.
std::string systemMessage(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length ? narrow(std::wstring_view(text, length)) : std::string();
    LocalFree(text);
    while (!message.empty() && (message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message.empty() ? "errore " + std::to_string(code) : message + " (" + std::to_string(code) + ")";
}

// A window the system would not make: the forms runtime's "out of memory",
// with the system's reason beside it, for the message and stderr alike.
RuntimeError creationError(DWORD code)
{
    return RuntimeError(err::OutOfMemory,
                        errorDescription(err::OutOfMemory) + " (CreateWindowEx: " + systemMessage(code) + ")");
}

// Fixed borders, a system menu and a close box, nothing to minimise or maximise with.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

DWORD formExStyle(const FormDesign& design)
{
    return design.border == BorderStyle::FixedDialog ? WS_EX_DLGMODALFRAME : 0;
}

class FormWindow final : public NativeWindow {
public:
    FormWindow(const WindowPlan& plan, WindowEvents& events, ATOM formClass, HWND owner)
        : m_design(plan.design), m_events(&events), m_keys(plan.focusOrder)
    {
        const unsigned dpi = systemDpi();
        const std::wstring title = fromDesign(m_design.caption);
        // Made at its size and place for the system's DPI: sizing it again
        // costs a second round of the window manager's messages.
        const Placement at = placement(dpi);
        const int x = at.placed ? at.frame.left : CW_USEDEFAULT, y = at.placed ? at.frame.top : CW_USEDEFAULT;
        // WM_NCCREATE sets m_hwnd, and WM_NCDESTROY clears it should creation fail later.
        const HWND created = CreateWindowExW(formExStyle(m_design), MAKEINTATOM(formClass), title.c_str(), kFormStyle,
                                             x, y, at.frame.right - at.frame.left, at.frame.bottom - at.frame.top,
                                             owner, nullptr, programInstance(), this);
        if (!created || !m_hwnd)
            throw creationError(GetLastError());
        m_dpi = windowDpi(m_hwnd);
        if (m_dpi != dpi)
            placeWindow();
        setIcons();
    }

    // Apart from the constructor, so that a failure here still takes the window down.
    void build(const WindowPlan& plan)
    {
        const auto& designs = m_design.controls;
        InstalledFaces faces;
        m_controls.resize(designs.size());
        // Made top first: a new child goes under its siblings, so the
        // stacking comes out right with no window moved afterwards.
        for (auto at = plan.stacking.rbegin(); at != plan.stacking.rend(); ++at) {
            const std::size_t i = *at;
            const ControlDesign& c = designs[i];
            const Win32ControlKind& kind = win32Kind(c.kind);
            ControlState& s = m_controls[i];
            s.design = &c;
            kind.load(s);
            if (kindInfo(c.kind).hasCaption)
                s.resolvedFont = resolveDesignFont(c.font, faces);
            const std::wstring text = kindInfo(c.kind).hasCaption ? fromDesign(c.caption) : std::wstring();
            const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | kind.style(s) | (c.visible ? WS_VISIBLE : 0);
            const DWORD exStyle = c.borderSingle ? WS_EX_CLIENTEDGE : 0;
            // Made in its place: moving each control afterwards costs as much again.
            const PixelRect box = kind.box(s);
            s.hwnd = CreateWindowExW(exStyle, kind.windowClass, text.c_str(), style, scaled(box.x, m_dpi),
                                     scaled(box.y, m_dpi), scaled(box.width, m_dpi), scaled(box.height, m_dpi), m_hwnd,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + i)),
                                     programInstance(), nullptr);
            if (!s.hwnd)
                throw creationError(GetLastError());
            if (!c.accessibleName.empty())
                nameControl(s.hwnd, fromDesign(c.accessibleName),
                            c.kind == ControlKind::Label ? AccessibleRole::StaticText : AccessibleRole::Graphic);
        }
        // The dialog keys take the controls by index, in the design's order.
        for (std::size_t i = 0; i < designs.size(); ++i) {
            const ControlDesign& c = designs[i];
            const bool clickable = kindInfo(c.kind).clickable;
            m_keys.add(m_controls[i].hwnd, c.kind == ControlKind::CommandButton, clickable && c.isDefault,
                       clickable && c.isCancel);
        }
        // Not shown yet: nothing to redraw.
        makeFonts(false);
        m_keys.ready(m_hwnd);
    }

    ~FormWindow() override
    {
        if (!m_hwnd)
            return;
        // Nothing reaches this object any more, not even the messages destroying sends.
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hwnd);
    }

    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    // The form behind a top-level window of ours, or null.
    static FormWindow* fromHandle(HWND hwnd, ATOM formClass)
    {
        if (!hwnd || static_cast<ATOM>(GetClassLongPtrW(hwnd, GCW_ATOM)) != formClass)
            return nullptr;
        return reinterpret_cast<FormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }

    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept
    {
        if (message == WM_NCCREATE) {
            auto* self = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            if (self) {
                self->m_hwnd = hwnd;
                SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
            }
        }
        auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (!self) {
            // The hidden owner of the dialogs is the one window of this class
            // without a form: closing it would take the dialogs it owns along.
            if (message == WM_CLOSE)
                return 0;
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
        if (message == WM_NCDESTROY) {
            // Destroyed from outside (with its owner, say): nothing keeps the handle.
            self->forgetWindow();
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
        // Nothing may unwind into the window system.
        try {
            return self->handleMessage(message, wParam, lParam);
        } catch (...) {
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
    }

    void forgetWindow()
    {
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
        m_hwnd = nullptr;
        m_keys.forget();
        m_events = nullptr;
        // The children went first.
        for (ControlState& s : m_controls)
            s.hwnd = nullptr;
    }

    // Tab and Shift+Tab in the design's focus order; true when handled.
    bool handleTab(const MSG& msg) { return m_keys.handleTab(msg); }

    HRESULT show() override
    {
        if (!m_hwnd)
            return controlError(err::ObjectUnloaded);
        if (IsWindowVisible(m_hwnd))
            BringWindowToTop(m_hwnd);  // already open: bring the one window forward
        else
            ShowWindow(m_hwnd, SW_SHOW);
        SetForegroundWindow(m_hwnd);
        return 0;
    }

    bool isShown() const override { return m_hwnd && IsWindowVisible(m_hwnd); }

    HRESULT close() override
    {
        m_events = nullptr;
        if (m_hwnd)
            ShowWindow(m_hwnd, SW_HIDE);
        return 0;
    }

    HRESULT caption(std::size_t control, std::string& out) const override
    {
        if (!m_hwnd)
            return controlError(err::ObjectUnloaded);
        if (control >= m_controls.size())
            return controlError(err::ObjectNotSet);
        if (!kindInfo(m_controls[control].design->kind).hasCaption)
            return controlError(err::NotSupported);
        out = narrow(windowText(m_controls[control].hwnd));
        return 0;
    }

    HRESULT setCaption(std::size_t control, std::string_view text) override
    {
        if (!m_hwnd)
            return controlError(err::ObjectUnloaded);
        if (control >= m_controls.size())
            return controlError(err::ObjectNotSet);
        if (!kindInfo(m_controls[control].design->kind).hasCaption)
            return controlError(err::NotSupported);
        const HWND hwnd = m_controls[control].hwnd;
        SetWindowTextW(hwnd, widen(text).c_str());
        // A label that draws itself is drawn again with its new text.
        if (m_controls[control].design->kind == ControlKind::Label &&
            (GetWindowLongPtrW(hwnd, GWL_STYLE) & SS_TYPEMASK) == SS_OWNERDRAW)
            InvalidateRect(hwnd, nullptr, FALSE);
        valueChanged(hwnd);
        return 0;
    }

    HRESULT setVisible(std::size_t control, bool visible) override
    {
        if (!m_hwnd)
            return controlError(err::ObjectUnloaded);
        if (control >= m_controls.size())
            return controlError(err::ObjectNotSet);
        ShowWindow(m_controls[control].hwnd, visible ? SW_SHOWNA : SW_HIDE);
        return 0;
    }

    void announce(std::string_view text) override { m_announcer.announce(m_hwnd, widen(text)); }

private:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case WM_COMMAND:
            onCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_CTLCOLORSTATIC:
            return onCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case WM_DRAWITEM:
            onDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case DM_GETDEFID:
            return m_keys.defaultId();
        case WM_NEXTDLGCTL:
            m_keys.nextControl(wParam, lParam);
            return 0;
        case WM_ACTIVATE:
            m_keys.activated(LOWORD(wParam) != WA_INACTIVE);
            return 0;
        case WM_SETFOCUS:
            m_keys.restoreFocus();
            return 0;
        case WM_CLOSE:
            onClose();
            return 0;
        case WM_DPICHANGED:
            onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        default:
            return DefWindowProcW(m_hwnd, message, wParam, lParam);
        }
    }

    void onCommand(int id, int code)
    {
        // Esc and Enter, from the dialog manager, when no focused button takes Enter.
        if (id == IDCANCEL || id == IDOK) {
            if (const std::optional<std::size_t> pressed = m_keys.pressedBy(id))
                click(*pressed);  // may destroy this window: nothing after it
            return;
        }
        const std::optional<std::size_t> control = m_keys.controlFromId(id);
        if (!control)
            return;
        // With BS_NOTIFY a quick second click comes as a double click.
        if (code == BN_CLICKED || code == BN_DOUBLECLICKED)
            click(*control);  // may destroy this window: nothing after it
        else if (code == BN_SETFOCUS)
            m_keys.updateDefaultButton();
    }

    LRESULT onCtlColorStatic(HDC dc, HWND control)
    {
        const std::optional<std::size_t> i = m_keys.controlFromId(GetDlgCtrlID(control));
        const ControlDesign* design = i ? m_controls[*i].design : nullptr;
        const Rgb* colour = design && design->foreColor ? &*design->foreColor : nullptr;
        SetTextColor(dc, colour ? RGB(colour->r, colour->g, colour->b) : GetSysColor(COLOR_BTNTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        // Labels are opaque, filled with the form's face colour.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }

    void onDrawItem(const DRAWITEMSTRUCT& item)
    {
        const std::optional<std::size_t> i = m_keys.controlFromId(static_cast<int>(item.CtlID));
        if (!i)
            return;
        ControlState& s = m_controls[*i];
        if (const auto draw = win32Kind(s.design->kind).draw)
            draw(s, item, m_dpi);
    }

    void onClose()
    {
        // The core unloads the form, which destroys this window: nothing after it.
        if (WindowEvents* events = std::exchange(m_events, nullptr))
            events->closedByUser();
    }

    void onDpiChanged(unsigned dpi, const RECT& suggested)
    {
        m_dpi = dpi;
        setIcons();
        makeFonts(true);
        layoutControls();
        // One move and resize, to where Windows suggests: the window keeps its
        // place under the pointer while it crosses to the other monitor.
        SetWindowPos(m_hwnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                     suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // The class's icons are the program's at the system's DPI; a window on
    // a monitor of another DPI gets its own, of the sizes Windows draws there.
    void setIcons()
    {
        if (m_dpi == systemDpi() && !m_bigIcon)
            return;
        const auto metric = [this](int index) { return systemMetric(index, m_dpi); };
        const auto load = [](int cx, int cy) {
            return Icon(static_cast<HICON>(LoadImageW(programInstance(), MAKEINTRESOURCEW(1), IMAGE_ICON, cx, cy, 0)));
        };
        // The window lets go of the old icons before they are destroyed.
        Icon big = load(metric(SM_CXICON), metric(SM_CYICON));
        Icon small = load(metric(SM_CXSMICON), metric(SM_CYSMICON));
        SendMessageW(m_hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
        SendMessageW(m_hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
        m_bigIcon = std::move(big);
        m_smallIcon = std::move(small);
    }

    void makeFonts(bool redraw)
    {
        for (ControlState& s : m_controls) {
            if (!kindInfo(s.design->kind).hasCaption)
                continue;
            // The control lets go of the old font before it is deleted.
            Font font = createFont(s.resolvedFont, m_dpi);
            if (s.resolvedFont.smallCaps)
                s.smallFont = createFont(s.resolvedFont, m_dpi, kSmallCapsScale);
            SendMessageW(s.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), redraw);
            s.font = std::move(font);
        }
    }

    // The window's rectangle at a DPI: the design's client area with the
    // frame around it, at the design's place if it gives one.
    struct Placement {
        RECT frame;
        bool placed;
    };
    Placement placement(unsigned dpi) const
    {
        RECT frame{0, 0, scaled(toWholePixels(m_design.clientWidth), dpi),
                   scaled(toWholePixels(m_design.clientHeight), dpi)};
        adjustWindowRect(frame, kFormStyle, formExStyle(m_design), dpi);
        const bool placed = m_design.left && m_design.top;
        // The design gives the client area's corner; the frame goes around it.
        if (placed)
            OffsetRect(&frame, scaled(toWholePixels(*m_design.left), dpi), scaled(toWholePixels(*m_design.top), dpi));
        return {frame, placed};
    }

    // Sizes and places the window where the design says, at its DPI.
    void placeWindow()
    {
        const Placement at = placement(m_dpi);
        SetWindowPos(m_hwnd, nullptr, at.frame.left, at.frame.top, at.frame.right - at.frame.left,
                     at.frame.bottom - at.frame.top, SWP_NOZORDER | SWP_NOACTIVATE | (at.placed ? 0 : SWP_NOMOVE));
    }

    // Every control in its place at the window's DPI, after it changed.
    void layoutControls()
    {
        for (ControlState& s : m_controls) {
            const PixelRect box = win32Kind(s.design->kind).box(s);
            SetWindowPos(s.hwnd, nullptr, scaled(box.x, m_dpi), scaled(box.y, m_dpi), scaled(box.width, m_dpi),
                         scaled(box.height, m_dpi), SWP_NOZORDER | SWP_NOACTIVATE);
            s.rendered.reset();
        }
    }

    void click(std::size_t control)
    {
        if (WindowEvents* events = m_events)
            events->clicked(control);
    }

    const FormDesign& m_design;
    WindowEvents* m_events;
    DialogKeys m_keys;
    std::vector<ControlState> m_controls;  // parallel to the design's controls
    unsigned m_dpi = 96;
    Icon m_bigIcon, m_smallIcon;  // outlive the window, destroyed in the destructor's body
    HWND m_hwnd = nullptr;
    Announcer m_announcer;
};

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

Win32Backend::Win32Backend(const ProjectHeader&)
{
    disableInputMethods();  // before the first window, which would start one
    const HINSTANCE instance = programInstance();
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &FormWindow::procedure;
    windowClass.hInstance = instance;
    // The program's icon, from its version resources (icon 1).
    windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 0, 0,
                                                      LR_DEFAULTSIZE | LR_SHARED));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                        LR_SHARED));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = kFormClass;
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
                     "Zanfiro: la finestra nascosta che possiede i dialoghi non si crea (CreateWindowEx: %s): "
                     "i dialoghi avranno un pulsante nella barra delle applicazioni\n",
                     reason.c_str());
    }
    return m_owner;
}

Win32Backend::~Win32Backend()
{
    if (m_owner)
        DestroyWindow(m_owner);
    UnregisterClassW(MAKEINTATOM(m_class), programInstance());
}

std::unique_ptr<NativeWindow> Win32Backend::createWindow(const WindowPlan& plan, WindowEvents& events)
{
    const HWND owner = plan.design.border == BorderStyle::FixedDialog ? dialogOwner() : nullptr;
    auto window = std::make_unique<FormWindow>(plan, events, m_class, owner);
    window->build(plan);
    return window;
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
