// SPDX-License-Identifier: MIT
// Drawing a parsed metafile, stretched to a target rectangle, against a small
// painter interface. The mapping from the picture's logical units to the
// target lives here once, so every backend draws the same shapes.
#pragma once

#include "runtime/metafile.hpp"

#include <optional>
#include <span>
#include <vector>

namespace rt {

struct PointF {
    double x = 0, y = 0;
    friend constexpr bool operator==(PointF, PointF) = default;
};

struct RectF {
    double left = 0, top = 0, width = 0, height = 0;
};

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot };

struct ShapePen {
    Rgb color;
    double width = 0;  // in target units; 0 is the device's thinnest line
    PenStyle style = PenStyle::Solid;
};

// What a window system supplies to draw a metafile: filled outlines. Rings are
// closed polygons in target coordinates; fill and outline are both optional.
class ShapePainter {
public:
    virtual void drawPolygons(std::span<const std::vector<PointF>> rings, bool winding,
                              const std::optional<ShapePen>& pen, const std::optional<Rgb>& fill) = 0;

protected:
    ~ShapePainter() = default;
};

// Maps every shape of the picture's window onto target and hands it to painter.
void drawMetafile(ShapePainter& painter, const Metafile& picture, const RectF& target);

}  // namespace rt
