// SPDX-License-Identifier: MIT
// How the owner-drawn controls draw themselves into the device context the
// system lends them, at the window's DPI, from the plan alone. Each hands
// the context back as it found it: colours, modes and objects.
#pragma once

#include "runtime/win32/controls.hpp"

#include <windows.h>

namespace rt::win32 {

// A label's text, laid out as the Linux build lays it out: inset from its
// frame as the plan says, lines spaced by the font's own ascent and descent
// (GDI's are often taller), words wrapped at blanks, small capitals as the
// plan's runs in two fonts on one baseline (GDI has none).
void drawText(ControlState& state, const DRAWITEMSTRUCT& item, unsigned dpi);
// The metafile stretched over the box, from its vectors at device resolution.
void drawPicture(ControlState& state, const DRAWITEMSTRUCT& item, unsigned dpi);
// The icon inside a sunken frame.
void drawIcon(ControlState& state, const DRAWITEMSTRUCT& item, unsigned dpi);
// A level or upright line fills its box; a slanted one runs between the plan's ends.
void drawLine(ControlState& state, const DRAWITEMSTRUCT& item, unsigned dpi);

}  // namespace rt::win32
