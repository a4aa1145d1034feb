// SPDX-License-Identifier: MIT
// A form window's controls, made as the plan gives them: one row per widget
// for the child window that shows it (its class, styles, what it loads and
// how it draws itself when the system leaves the drawing to it), and the
// controls of one window made, sized, given their fonts and coloured.
#pragma once

#include "runtime/metafile.hpp"
#include "runtime/plan.hpp"
#include "runtime/win32/gdi.hpp"

#include <windows.h>

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace rt::win32 {

// One control of a form window: its child window and what it draws with.
struct ControlState {
    const ControlPlan* plan = nullptr;
    HWND hwnd = nullptr;
    Caption caption;                  // Text and Button: as last given
    Font font;                        // Text and Button; made again when the DPI changes
    Font smallFont;                   // small capitals, where the label draws them itself
    std::optional<Metafile> picture;  // Drawing
    Icon icon;                        // Icon: the image nearest the device size
    int iconSide = 0;                 // the device side it was chosen for
    Bitmap rendered;                  // a drawing, kept while its size holds
    SIZE renderedSize{};
};

struct Win32Widget {
    Widget widget;
    const wchar_t* windowClass;
    DWORD (*style)(const ControlPlan& plan);
    // Reads what the control shows from the program's resources.
    void (*load)(ControlState& state);
    // Draws an owner-drawn control at the window's DPI; null where the
    // system draws it.
    void (*draw)(ControlState& state, const DRAWITEMSTRUCT& item, unsigned dpi);
    // The sunken frame is drawn by draw, not by the system's client edge.
    bool drawsFrame;
};

const Win32Widget& win32Widget(Widget widget);

// The controls of one form window, in the plan's order.
class FormControls {
public:
    // Makes each control of the plan as a child of window, at the DPI, in its
    // place and with its font; false (GetLastError says why) when the system refuses.
    bool create(HWND window, const WindowPlan& plan, unsigned dpi);
    // The window is gone, and its children with it.
    void forget();

    std::size_t size() const { return m_controls.size(); }
    ControlState& operator[](std::size_t i) { return m_controls[i]; }
    const ControlState& operator[](std::size_t i) const { return m_controls[i]; }
    // The control a child window's id names, if any.
    std::optional<std::size_t> fromId(int id) const;

    // Fonts and places at a new DPI.
    void makeFonts(unsigned dpi, bool redraw);
    void layout(unsigned dpi);

    // WM_CTLCOLORSTATIC: the label's colours on the form's face.
    LRESULT colourStatic(HDC dc, HWND control) const;
    // WM_DRAWITEM.
    void draw(const DRAWITEMSTRUCT& item, unsigned dpi);

private:
    std::vector<ControlState> m_controls;
};

}  // namespace rt::win32
