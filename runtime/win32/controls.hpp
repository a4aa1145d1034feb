// SPDX-License-Identifier: MIT
// The Win32 child window for each kind of control, in one table: its window
// class and styles, its box, and how to draw it when the window system leaves
// the drawing to us. What a kind is (its layer, whether it clicks or takes
// the focus) is the core's table; this adds only the windows.
#pragma once

#include "runtime/design.hpp"
#include "runtime/fonts.hpp"
#include "runtime/geometry.hpp"
#include "runtime/metafile.hpp"
#include "runtime/win32/dpi.hpp"
#include "runtime/win32/gdi.hpp"

#include <windows.h>

#include <optional>

namespace rt::win32 {

// One control of a form window: its child window and what it draws with.
struct ControlState {
    const ControlDesign* design = nullptr;
    HWND hwnd = nullptr;
    ResolvedFont resolvedFont;       // captioned kinds: the font table's choice, made once
    Font font;                       // captioned kinds; made again when the DPI changes
    Font smallFont;                  // small capitals, where the label draws them itself
    std::optional<Metafile> picture; // image boxes
    Icon icon;                       // picture boxes: the image nearest the device size
    int iconSide = 0;                // the device side it was chosen for
    Bitmap rendered;                 // an image box's drawing, kept while its size holds
    SIZE renderedSize{};
};

struct Win32ControlKind {
    ControlKind kind;
    const wchar_t* windowClass;
    DWORD (*style)(const ControlState& state);
    // Reads what the control shows from the program's resources.
    void (*load)(ControlState& state);
    // The control's box in logical pixels.
    PixelRect (*box)(const ControlState& state);
    // Draws an owner-drawn control at the window's DPI; null for kinds the
    // system always draws.
    void (*draw)(ControlState& state, const DRAWITEMSTRUCT& item, unsigned dpi);
};

// The row of a kind; throws std::invalid_argument for a kind without a window.
const Win32ControlKind& win32Kind(ControlKind kind);

}  // namespace rt::win32
