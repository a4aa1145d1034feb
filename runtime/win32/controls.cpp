// SPDX-License-Identifier: MIT
#include "runtime/win32/controls.hpp"

#include "runtime/resources.hpp"
#include "runtime/win32/accessibleobject.hpp"
#include "runtime/win32/dialogkeys.hpp"
#include "runtime/win32/dpi.hpp"
#include "runtime/win32/fonts.hpp"
#include "runtime/win32/painting.hpp"
#include "runtime/win32/resources.hpp"
#include "runtime/win32/text.hpp"

#include <array>
#include <stdexcept>
#include <string>

namespace rt::win32 {

namespace {

// Labels: static text that draws itself, so that its lines lie where the
// Linux build lays them (GDI spaces them by the face's Windows metrics,
// usually taller) and a framed text keeps from its frame as the plan says.
// The control keeps its text, which screen readers read whole: no '&' in it
// marks an access key.
DWORD textStyle(const ControlPlan&) { return SS_OWNERDRAW | SS_NOPREFIX; }

// The system's push button, which finds its access key in its text. BS_NOTIFY
// reports focus, so that the focused button becomes the one Enter presses.
DWORD buttonStyle(const ControlPlan&)
{
    return BS_PUSHBUTTON | BS_NOTIFY;
}

DWORD ownerDrawnStyle(const ControlPlan&) { return SS_OWNERDRAW; }

void loadNothing(ControlState&) {}

void loadPicture(ControlState& s) { s.picture = loadMetafileResource(s.plan->picture); }

void loadIcon(ControlState& s)
{
    s.icon = loadIconImage(s.plan->icon.resource, s.plan->icon.image, kIconPixels);
    s.iconSide = s.icon ? kIconPixels : 0;
}

constexpr std::array kWidgets{
    Win32Widget{Widget::Text, L"STATIC", &textStyle, &loadNothing, &drawText, false},
    Win32Widget{Widget::Button, L"BUTTON", &buttonStyle, &loadNothing, nullptr, false},
    Win32Widget{Widget::Drawing, L"STATIC", &ownerDrawnStyle, &loadPicture, &drawPicture, false},
    Win32Widget{Widget::Icon, L"STATIC", &ownerDrawnStyle, &loadIcon, &drawIcon, true},
    Win32Widget{Widget::Line, L"STATIC", &ownerDrawnStyle, &loadNothing, &drawLine, false},
};

bool hasCaption(Widget widget) { return widget == Widget::Text || widget == Widget::Button; }

}  // namespace

const Win32Widget& win32Widget(Widget widget)
{
    for (const Win32Widget& w : kWidgets)
        if (w.widget == widget)
            return w;
    throw std::invalid_argument("no window for widget " + std::to_string(static_cast<int>(widget)));
}

bool FormControls::create(HWND window, const WindowPlan& plan, unsigned dpi)
{
    m_controls.clear();
    m_controls.resize(plan.controls.size());
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // Made top first: a new child goes under its siblings, so the stacking
    // comes out right with no window moved afterwards.
    for (auto at = plan.stacking.rbegin(); at != plan.stacking.rend(); ++at) {
        const std::size_t i = *at;
        const ControlPlan& c = plan.controls[i];
        const Win32Widget& widget = win32Widget(c.widget);
        ControlState& s = m_controls[i];
        s.plan = &c;
        s.caption = c.caption;
        widget.load(s);
        const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | widget.style(c) | (c.visible ? WS_VISIBLE : 0) |
                            (c.focusable ? WS_TABSTOP : 0) | (c.enabled ? 0 : WS_DISABLED);
        const DWORD exStyle = c.frame == Frame::Sunken && !widget.drawsFrame ? WS_EX_CLIENTEDGE : 0;
        const std::wstring text = hasCaption(c.widget) ? widen(c.caption.text) : std::wstring();
        // Made in its place: moving each control afterwards costs as much again.
        s.hwnd = CreateWindowExW(exStyle, widget.windowClass, text.c_str(), style, scaled(c.rect.x, dpi),
                                 scaled(c.rect.y, dpi), scaled(c.rect.width, dpi), scaled(c.rect.height, dpi), window,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + i)), instance, nullptr);
        if (!s.hwnd)
            return false;
        annotateControl(s.hwnd, AccessibleFacts{widen(c.accessibleName), c.role});
    }
    // Not shown yet: nothing to redraw.
    makeFonts(dpi, false);
    return true;
}

void FormControls::forget()
{
    for (ControlState& s : m_controls)
        s.hwnd = nullptr;
}

std::optional<std::size_t> FormControls::fromId(int id) const
{
    if (id < kFirstControlId || static_cast<std::size_t>(id - kFirstControlId) >= m_controls.size())
        return std::nullopt;
    return static_cast<std::size_t>(id - kFirstControlId);
}

void FormControls::makeFonts(unsigned dpi, bool redraw)
{
    for (ControlState& s : m_controls) {
        if (!hasCaption(s.plan->widget))
            continue;
        // The control lets go of the old font before it is deleted.
        Font font = createFont(s.plan->font, dpi);
        if (s.plan->font.smallCaps)
            s.smallFont = createFont(s.plan->font, dpi, s.plan->font.smallCapsScale);
        SendMessageW(s.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), redraw);
        s.font = std::move(font);
    }
}

void FormControls::layout(unsigned dpi)
{
    for (ControlState& s : m_controls) {
        const PixelRect& r = s.plan->rect;
        SetWindowPos(s.hwnd, nullptr, scaled(r.x, dpi), scaled(r.y, dpi), scaled(r.width, dpi),
                     scaled(r.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
        s.rendered.reset();
    }
}

LRESULT FormControls::colourStatic(HDC dc, HWND control) const
{
    const std::optional<std::size_t> i = fromId(GetDlgCtrlID(control));
    if (i && m_controls[*i].hwnd == control) {
        const Rgb colour = m_controls[*i].plan->foreground;
        SetTextColor(dc, RGB(colour.r, colour.g, colour.b));
    } else {
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));  // the announcer's hidden live region
    }
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    // Labels are opaque, filled with the form's face colour.
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

void FormControls::draw(const DRAWITEMSTRUCT& item, unsigned dpi)
{
    const std::optional<std::size_t> i = fromId(static_cast<int>(item.CtlID));
    if (!i)
        return;
    ControlState& s = m_controls[*i];
    if (const auto draw = win32Widget(s.plan->widget).draw)
        draw(s, item, dpi);
}

}  // namespace rt::win32
