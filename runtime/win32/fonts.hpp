// SPDX-License-Identifier: MIT
// Fonts named by the designs, resolved to what this system has.
#pragma once

#include "runtime/design.hpp"
#include "runtime/win32/gdi.hpp"

#include <optional>
#include <string>

namespace rt::win32 {

// Pixel size of the default dialog font (8.25 points).
inline constexpr int kDialogFontPixels = pointsToPixels(825);

// The face a control is drawn in: the design's own where this system has it
// as an outline font, else a substitute of about its width: Comic Neue for
// Comic Sans MS, a wide serif for Copperplate Gothic Bold, Microsoft Sans
// Serif or a sans with Arial's metrics for MS Sans Serif and the dialog font.
// Bitmap faces are passed over: they cannot grow with the DPI.
std::wstring resolveFace(const std::optional<FontDesign>& design);

// The control's font at the given DPI (96 is one pixel per logical pixel).
Font createFont(const std::optional<FontDesign>& design, unsigned dpi);

}  // namespace rt::win32
