// SPDX-License-Identifier: MIT
// Design units to logical pixels, converted in this one place so that every
// backend lays a window out the same way.
#pragma once

#include "runtime/design.hpp"

#include <cmath>
#include <optional>

namespace rt {

// Logical pixels from twips.
constexpr double toPixels(int twips)
{
    return static_cast<double>(twips) / kTwipsPerPixel;
}

inline int toWholePixels(int twips)
{
    return static_cast<int>(std::lround(toPixels(twips)));
}

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend constexpr bool operator==(PixelRect, PixelRect) = default;
};

// A control's box in its window's client area.
inline PixelRect controlRect(const ControlDesign& c)
{
    return {toWholePixels(c.left), toWholePixels(c.top), toWholePixels(c.width), toWholePixels(c.height)};
}

// The pixels a horizontal or vertical line covers, or none for a slanted one.
// The line runs from its first point up to, not including, its last, as the
// window system draws lines; a line wider than one pixel grows down from a
// horizontal line and right from a vertical one, so two lines a pixel apart
// make an etched edge instead of covering each other.
inline std::optional<PixelRect> lineRect(const ControlDesign& c)
{
    const int x1 = toWholePixels(c.x1), y1 = toWholePixels(c.y1);
    const int x2 = toWholePixels(c.x2), y2 = toWholePixels(c.y2);
    const int w = c.lineWidth < 1 ? 1 : c.lineWidth;
    if (y1 == y2) {
        const int left = x1 < x2 ? x1 : x2;
        const int length = x1 < x2 ? x2 - x1 : x1 - x2;
        return PixelRect{left, y1, length, w};
    }
    if (x1 == x2) {
        const int top = y1 < y2 ? y1 : y2;
        const int length = y1 < y2 ? y2 - y1 : y1 - y2;
        return PixelRect{x1, top, w, length};
    }
    return std::nullopt;
}

// The box a line is drawn in: for a horizontal or vertical line the pixels
// it covers; for a slanted one the box between its two points, each rounded
// to a whole pixel, grown on every side by the line's width so that the
// pen's ends fit in it.
inline PixelRect lineBox(const ControlDesign& c)
{
    if (const std::optional<PixelRect> r = lineRect(c))
        return *r;
    const int w = c.lineWidth < 1 ? 1 : c.lineWidth;
    const int x1 = toWholePixels(c.x1), y1 = toWholePixels(c.y1);
    const int x2 = toWholePixels(c.x2), y2 = toWholePixels(c.y2);
    const int left = (x1 < x2 ? x1 : x2) - w, top = (y1 < y2 ? y1 : y2) - w;
    const int right = (x1 < x2 ? x2 : x1) + w, bottom = (y1 < y2 ? y2 : y1) + w;
    return {left, top, right - left, bottom - top};
}

}  // namespace rt
