// SPDX-License-Identifier: MIT
// Fonts named by the designs, resolved to what this system has.
#pragma once

#include "runtime/design.hpp"
#include "runtime/fonts.hpp"
#include "runtime/win32/gdi.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt::win32 {

// Which outline faces this system has, asked of GDI once per family: a
// window's controls share a handful of families, and each question costs an
// enumeration of the system's fonts.
class InstalledFaces {
public:
    bool has(std::string_view family);

private:
    std::optional<ScreenDc> m_screen;
    std::vector<std::pair<std::string, bool>> m_known;
};

// The font a control is drawn in, as the core's font table chooses it among
// the outline fonts installed here. Bitmap faces are passed over: they cannot
// grow with the DPI.
ResolvedFont resolveDesignFont(const std::optional<FontDesign>& design, InstalledFaces& faces);

// The resolved font at the given DPI (96 is one pixel per logical pixel),
// stretched as the table says; scale shrinks it, for small capitals.
Font createFont(const ResolvedFont& font, unsigned dpi, double scale = 1.0);

}  // namespace rt::win32
