// SPDX-License-Identifier: MIT
// Fonts named by the designs, resolved to what this system has.
#pragma once

#include "runtime/design.hpp"

#include <QFont>

#include <optional>

namespace rt::qt {

// Pixel size of the default dialog font (8.25 points).
inline constexpr int kDialogFontPixels = pointsToPixels(825);

// The font a control shows. Faces missing here are substituted: Comic Neue
// for Comic Sans MS; a wide serif in small capitals for Copperplate Gothic
// Bold (a face without lowercase); a sans with Arial's metrics (Liberation
// Sans), else the system's, for MS Sans Serif and for controls with no font
// of their own.
QFont resolveFont(const std::optional<FontDesign>& design);

}  // namespace rt::qt
