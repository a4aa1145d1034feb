// SPDX-License-Identifier: MIT
#include "runtime/metafiledraw.hpp"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

// Maps the GDI pen style numbers 1 to 4 onto the painter's dash patterns; every other number falls
// back to Solid.
PenStyle penStyle(int gdiStyle)
{
    switch (gdiStyle) {
    case 1: return PenStyle::Dash;
    case 2: return PenStyle::Dot;
    case 3: return PenStyle::DashDot;
    case 4: return PenStyle::DashDotDot;
    default: return PenStyle::Solid;  // solid and inside-frame
    }
}

}  // namespace

void drawMetafile(ShapePainter& painter, const Metafile& picture, const RectF& target)
{
    // A zero window extent would divide by zero below, and an empty or inverted target has nothing
    // to draw into, so both cases return before any painter call.
    if (picture.windowExtX == 0 || picture.windowExtY == 0 || target.width <= 0 || target.height <= 0)
        return;
    // This is the per-axis scale from logical units to target units. For example, a target width
    // of 200 over an extent of 100 gives sx 2, so logical x 30 with window origin 10 maps to left
    // + 40.
    const double sx = target.width / picture.windowExtX;
    const double sy = target.height / picture.windowExtY;
    const auto map = [&](MetafilePoint p) {
        return PointF{target.left + (p.x - picture.windowOrgX) * sx, target.top + (p.y - picture.windowOrgY) * sy};
    };

    // Declared outside the loop so that the outer vector's capacity carries over from shape to
    // shape.
    std::vector<std::vector<PointF>> rings;
    for (const MetafileShape& shape : picture.shapes) {
        rings.clear();
        for (const auto& ring : shape.rings) {
            // Empty rings are skipped, so the painter only receives rings with at least one point.
            if (ring.empty())
                continue;
            std::vector<PointF>& out = rings.emplace_back();
            out.reserve(ring.size());
            for (const MetafilePoint p : ring)
                out.push_back(map(p));
        }
        std::optional<ShapePen> pen;
        if (shape.pen) {
            // Windows scales a pen's width by the horizontal mapping only, and
            // never below one pixel; width 0 stays the device's hairline.
            const double width = shape.pen->width == 0 ? 0.0 : std::max(1.0, std::abs(shape.pen->width * sx));
            pen = ShapePen{shape.pen->color, width, penStyle(shape.pen->style)};
        }
        std::optional<Rgb> fill;
        if (shape.brush)
            fill = shape.brush->color;
        painter.drawPolygons(rings, shape.winding, pen, fill);
    }
}

}  // namespace rt
