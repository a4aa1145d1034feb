// SPDX-License-Identifier: MIT
// The fonts the plan names, as GDI makes them, and which families GDI has.
#pragma once

#include "runtime/plan.hpp"
#include "runtime/win32/gdi.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt::win32 {

// Which outline families this system has, asked of GDI once per family: the
// windows share a handful of families, and each question costs an
// enumeration of the system's fonts. Bitmap faces do not count: they cannot
// grow with the DPI.
class InstalledFaces {
public:
    bool has(std::string_view family);

private:
    std::optional<ScreenDc> m_screen;
    std::vector<std::pair<std::string, bool>> m_known;  // by the name asked, folded to lower case
};

// The plan's font at the given DPI (96 is one pixel per logical pixel),
// stretched as the plan says; scale shrinks it, for small capitals.
Font createFont(const FontPlan& font, unsigned dpi, double scale = 1.0);

}  // namespace rt::win32
