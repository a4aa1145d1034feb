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

// How a font's lines are laid out, in device pixels: each line is ascent
// plus descent below the one before, and its baseline lies baseline below its top.
struct LineMetrics {
    int baseline = 0, ascent = 0, descent = 0;
};

// Lines as the Linux build lays them out through FreeType: from the face's
// typographic ascent and descent where it asks for them, else its horizontal
// header's, the lines spaced by both rounded up to whole pixels, the baseline
// at the ascent rounded to the nearest. GDI's own come from the face's
// Windows metrics, often taller. A face without those tables keeps GDI's.
// The font is the one selected into dc.
LineMetrics lineMetrics(HDC dc);

// The advance of each of text's UTF-16 units in the font selected into dc,
// in device pixels as the face's design gives them: the Linux build places
// glyphs so, where GDI rounds each advance to a whole pixel of its hinted
// glyph, which over a line may wrap a word elsewhere. Measured at the face's
// em size, where hinting no longer bends the advances. A font GDI cannot
// make so gives its own advances.
std::vector<double> designAdvances(HDC dc, std::wstring_view text);

// The plan's font at the given DPI (96 is one pixel per logical pixel),
// stretched as the plan says; scale shrinks it, for small capitals.
Font createFont(const FontPlan& font, unsigned dpi, double scale = 1.0);

}  // namespace rt::win32
