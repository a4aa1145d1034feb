// SPDX-License-Identifier: MIT
#include "runtime/win32/formwindow.hpp"

#include "runtime/win32/accessibleobject.hpp"
#include "runtime/win32/dpi.hpp"
#include "runtime/win32/resources.hpp"
#include "runtime/win32/systemerror.hpp"
#include "runtime/win32/text.hpp"

#include <utility>

namespace rt::win32 {

namespace {

HINSTANCE programInstance() { return GetModuleHandleW(nullptr); }

// Fixed borders, a system menu and a close box, nothing to minimise or maximise with.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

DWORD formExStyle(const WindowPlan& plan)
{
    return plan.role == Role::Dialog ? WS_EX_DLGMODALFRAME : 0;
}

}  // namespace

FormWindow::FormWindow(const WindowPlan& plan, WindowEvents& events, ATOM formClass, HWND owner)
    : m_plan(plan), m_events(&events), m_keys(m_plan), m_announcer(widen(m_plan.programName) + L".announcement")
{
    const unsigned dpi = systemDpi();
    const std::wstring title = widen(m_plan.title);
    // Made at its size and place for the system's DPI: sizing it again
    // costs a second round of the window manager's messages.
    const RECT frame = frameAt(dpi);
    const int x = m_plan.origin ? frame.left : CW_USEDEFAULT, y = m_plan.origin ? frame.top : CW_USEDEFAULT;
    // WM_NCCREATE sets m_hwnd, and WM_NCDESTROY clears it should creation fail later.
    const HWND created = CreateWindowExW(formExStyle(m_plan), MAKEINTATOM(formClass), title.c_str(), kFormStyle, x, y,
                                         frame.right - frame.left, frame.bottom - frame.top, owner, nullptr,
                                         programInstance(), this);
    if (!created || !m_hwnd)
        throw creationError(GetLastError());
    m_dpi = windowDpi(m_hwnd);
    if (m_dpi != dpi)
        placeWindow();
    setIcons();
    // A failure from here on still takes the window down, in the destructor.
    try {
        build();
    } catch (...) {
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hwnd);
        throw;
    }
}

void FormWindow::build()
{
    if (!m_controls.create(m_hwnd, m_plan, m_dpi))
        throw creationError(GetLastError());
    // The dialog keys take the controls by index, in the plan's order.
    for (std::size_t i = 0; i < m_controls.size(); ++i)
        m_keys.add(m_controls[i].hwnd, m_plan.controls[i].widget == Widget::Button);
    m_keys.ready(m_hwnd);
}

FormWindow::~FormWindow()
{
    if (!m_hwnd)
        return;
    // Nothing reaches this object any more, not even the messages destroying sends.
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
    DestroyWindow(m_hwnd);
}

FormWindow* FormWindow::fromHandle(HWND hwnd, ATOM formClass)
{
    if (!hwnd || static_cast<ATOM>(GetClassLongPtrW(hwnd, GCW_ATOM)) != formClass)
        return nullptr;
    return reinterpret_cast<FormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

LRESULT CALLBACK FormWindow::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept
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

void FormWindow::forgetWindow()
{
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
    m_hwnd = nullptr;
    m_keys.forget();
    m_events = nullptr;
    // The children went first.
    m_controls.forget();
}

// A window destroyed from outside is one the system no longer has: every
// call on it is refused.
HRESULT FormWindow::show()
{
    if (!m_hwnd)
        return kRefusedByWindowSystem;
    if (IsWindowVisible(m_hwnd))
        BringWindowToTop(m_hwnd);  // already open: bring the one window forward
    else
        ShowWindow(m_hwnd, SW_SHOW);
    SetForegroundWindow(m_hwnd);
    return 0;
}

bool FormWindow::isShown() const
{
    return m_hwnd && IsWindowVisible(m_hwnd);
}

HRESULT FormWindow::close()
{
    m_events = nullptr;
    if (m_hwnd)
        ShowWindow(m_hwnd, SW_HIDE);
    return 0;
}

HRESULT FormWindow::caption(std::size_t control, std::string& out) const
{
    const HWND hwnd = m_controls[control].hwnd;
    if (!hwnd)
        return kRefusedByWindowSystem;
    out = narrow(windowText(hwnd));
    return 0;
}

HRESULT FormWindow::setCaption(std::size_t control, const Caption& caption)
{
    ControlState& s = m_controls[control];
    if (!s.hwnd || !SetWindowTextW(s.hwnd, widen(caption.text).c_str()))
        return kRefusedByWindowSystem;
    s.caption = caption;
    // A label that draws itself is drawn again with its new text.
    if (win32Widget(s.plan->widget).draw && (GetWindowLongPtrW(s.hwnd, GWL_STYLE) & SS_TYPEMASK) == SS_OWNERDRAW)
        InvalidateRect(s.hwnd, nullptr, FALSE);
    valueChanged(s.hwnd);
    return 0;
}

HRESULT FormWindow::setVisible(std::size_t control, bool visible)
{
    const HWND hwnd = m_controls[control].hwnd;
    if (!hwnd)
        return kRefusedByWindowSystem;
    ShowWindow(hwnd, visible ? SW_SHOWNA : SW_HIDE);
    return 0;
}

void FormWindow::announce(std::string_view text)
{
    m_announcer.announce(m_hwnd, widen(text));
}

LRESULT FormWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        onCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_CTLCOLORSTATIC:
        return m_controls.colourStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DRAWITEM:
        m_controls.draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), m_dpi);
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
    case WM_GETOBJECT:
        // A screen reader hears a window or a dialog, as the plan says.
        if (const LRESULT object = accessibleObject(m_hwnd, AccessibleFacts{{}, m_plan.role}, wParam, lParam))
            return object;
        return DefWindowProcW(m_hwnd, message, wParam, lParam);
    default:
        return DefWindowProcW(m_hwnd, message, wParam, lParam);
    }
}

void FormWindow::onCommand(int id, int code)
{
    // Enter and Esc, from the dialog manager, when no focused button took Enter.
    if (id == IDOK || id == IDCANCEL) {
        dialogKey(id == IDOK ? DialogKey::Enter : DialogKey::Escape);  // may destroy this window: nothing after it
        return;
    }
    const std::optional<std::size_t> control = m_controls.fromId(id);
    if (!control)
        return;
    // With BS_NOTIFY a quick second click comes as a double click.
    if (code == BN_CLICKED || code == BN_DOUBLECLICKED)
        click(*control);  // may destroy this window: nothing after it
    else if (code == BN_SETFOCUS)
        m_keys.updateDefaultButton();
}

void FormWindow::onClose()
{
    // The core unloads the form, which destroys this window: nothing after it.
    if (WindowEvents* events = std::exchange(m_events, nullptr))
        events->closedByUser();
}

void FormWindow::onDpiChanged(unsigned dpi, const RECT& suggested)
{
    m_dpi = dpi;
    setIcons();
    m_controls.makeFonts(m_dpi, true);
    m_controls.layout(m_dpi);
    // One move and resize, to where Windows suggests: the window keeps its
    // place under the pointer while it crosses to the other monitor.
    SetWindowPos(m_hwnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The plan's icon, of the sizes Windows draws at the window's DPI: the
// title bar's and the taskbar's.
void FormWindow::setIcons()
{
    // The window lets go of the old icons before they are destroyed.
    Icon big = iconFromImages(m_plan.iconImages, systemMetric(SM_CXICON, m_dpi));
    Icon small = iconFromImages(m_plan.iconImages, systemMetric(SM_CXSMICON, m_dpi));
    SendMessageW(m_hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
    SendMessageW(m_hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
    m_bigIcon = std::move(big);
    m_smallIcon = std::move(small);
}

// The window's rectangle at a DPI: the plan's client area with the frame
// around it, its corner at the plan's origin if it gives one.
RECT FormWindow::frameAt(unsigned dpi) const
{
    RECT frame{0, 0, scaled(m_plan.clientWidth, dpi), scaled(m_plan.clientHeight, dpi)};
    adjustWindowRect(frame, kFormStyle, formExStyle(m_plan), dpi);
    if (m_plan.origin)
        OffsetRect(&frame, scaled(m_plan.origin->x, dpi), scaled(m_plan.origin->y, dpi));
    return frame;
}

void FormWindow::placeWindow()
{
    const RECT frame = frameAt(m_dpi);
    SetWindowPos(m_hwnd, nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | (m_plan.origin ? 0 : SWP_NOMOVE));
}

void FormWindow::click(std::size_t control)
{
    if (WindowEvents* events = m_events)
        events->clicked(control);
}

void FormWindow::dialogKey(DialogKey key)
{
    if (WindowEvents* events = m_events)
        events->dialogKey(key);
}

}  // namespace rt::win32
