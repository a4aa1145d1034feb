// SPDX-License-Identifier: MIT
// How the owner-drawn controls draw themselves into the device context the
// system lends them, at the window's DPI, from the plan alone. Each hands
// the context back as it found it: colours, modes and objects.
#pragma once

#include "runtime/win32/controls.hpp"

#include <windows.h>

namespace rt::win32 {

// A label in small capitals (GDI has none): the plan's runs on one baseline,
// the small ones in the smaller font, placed as a static control would.
void drawSmallCaps(ControlState& state, const DRAWITEMSTRUCT& item, unsigned dpi);
// The metafile stretched over the box, from its vectors at device resolution.
void drawPicture(ControlState& state, const DRAWITEMSTRUCT& item, unsigned dpi);
// The icon inside a sunken frame.
void drawIcon(ControlState& state, const DRAWITEMSTRUCT& item, unsigned dpi);
// A level or upright line fills its box; a slanted one runs between the plan's ends.
void drawLine(ControlState& state, const DRAWITEMSTRUCT& item, unsigned dpi);

}  // namespace rt::win32
