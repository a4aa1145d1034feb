// SPDX-License-Identifier: MIT
#include "runtime/win32/metafilepainter.hpp"

#include "runtime/win32/gdi.hpp"

#include <cmath>

namespace rt::win32 {

namespace {

COLORREF toColorRef(Rgb c) { return RGB(c.r, c.g, c.b); }

// Each dashed PenStyle maps to its GDI pen style; Solid, and any value not listed, falls through
// the switch to PS_SOLID.
int toGdiStyle(PenStyle style)
{
    switch (style) {
    case PenStyle::Dash: return PS_DASH;
    case PenStyle::Dot: return PS_DOT;
    case PenStyle::DashDot: return PS_DASHDOT;
    case PenStyle::DashDotDot: return PS_DASHDOTDOT;
    case PenStyle::Solid: break;
    }
    return PS_SOLID;
}

}  // namespace

// Flattens every non-empty ring into one POINT array with a count per ring, so one PolyPolygon
// call draws outlines and holes together under one fill rule. Coordinates are rounded to whole
// pixels with lround, which rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
void GdiShapePainter::drawPolygons(std::span<const std::vector<PointF>> rings, bool winding,
                                   const std::optional<ShapePen>& pen, const std::optional<Rgb>& fill)
{
    std::vector<POINT> points;
    std::vector<INT> counts;
    for (const auto& ring : rings) {
        // An empty ring adds neither points nor a count, so the counts keep adding up to the
        // number of points.
        if (ring.empty())
            continue;
        for (const PointF p : ring)
            points.push_back(POINT{static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))});
        counts.push_back(static_cast<INT>(ring.size()));
    }
    // Returns when every ring was empty, before any pen or brush is made.
    if (counts.empty())
        return;

    // A width of 0 stays GDI's one-pixel line, as the metafile meant it; a
    // wide pen has round joins and ends, as GDI draws its wide pens anyway.
    Pen gdiPen(pen ? CreatePen(toGdiStyle(pen->style), static_cast<int>(std::lround(pen->width)), toColorRef(pen->color))
                   : nullptr);
    Brush brush(fill ? CreateSolidBrush(toColorRef(*fill)) : nullptr);
    // A missing pen or fill selects the stock null object, so only the parts given are drawn.
    const Selection usePen(m_dc, gdiPen ? static_cast<HGDIOBJ>(gdiPen.get()) : GetStockObject(NULL_PEN));
    const Selection useBrush(m_dc, brush ? static_cast<HGDIOBJ>(brush.get()) : GetStockObject(NULL_BRUSH));
    // WINDING fills every area a ring winds around a nonzero number of times; ALTERNATE fills by
    // even-odd, leaving overlaps of two rings empty.
    SetPolyFillMode(m_dc, winding ? WINDING : ALTERNATE);
    PolyPolygon(m_dc, points.data(), counts.data(), static_cast<int>(counts.size()));
}

}  // namespace rt::win32
