// SPDX-License-Identifier: MIT
#include "runtime/qt/metafilepainter.hpp"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

namespace rt::qt {

namespace {

QColor toQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

// Maps the metafile's pen styles to Qt's; Solid, and any value the switch doesn't name, falls
// through to a solid line.
Qt::PenStyle toQtStyle(PenStyle style)
{
    switch (style) {
    case PenStyle::Dash: return Qt::DashLine;
    case PenStyle::Dot: return Qt::DotLine;
    case PenStyle::DashDot: return Qt::DashDotLine;
    case PenStyle::DashDotDot: return Qt::DashDotDotLine;
    case PenStyle::Solid: break;
    }
    return Qt::SolidLine;
}

}  // namespace

// Builds one path from every ring, so holes and overlaps are settled by the fill rule in a single
// fill rather than by painting the rings one over another.
void QtShapePainter::drawPolygons(std::span<const std::vector<PointF>> rings, bool winding,
                                  const std::optional<ShapePen>& pen, const std::optional<Rgb>& fill)
{
    QPainterPath path;
    // Winding fills wherever rings nest; odd-even leaves a ring lying inside another one empty, as
    // a hole.
    path.setFillRule(winding ? Qt::WindingFill : Qt::OddEvenFill);
    for (const auto& ring : rings) {
        QPolygonF polygon;
        polygon.reserve(static_cast<qsizetype>(ring.size()));
        for (const PointF p : ring)
            polygon << QPointF(p.x, p.y);
        path.addPolygon(polygon);
        // Closes each ring, so its last point joins its first without the metafile repeating that
        // point.
        path.closeSubpath();
    }

    // The hint, pen and brush set from here on stay on the caller's painter after the call
    // returns.
    m_painter.setRenderHint(QPainter::Antialiasing);
    if (pen) {
        // Width 0 stays Qt's one-device-pixel hairline.
        QPen qpen(toQColor(pen->color), pen->width);
        qpen.setStyle(toQtStyle(pen->style));
        qpen.setJoinStyle(Qt::RoundJoin);  // as Windows draws its wide pens
        qpen.setCapStyle(Qt::RoundCap);
        m_painter.setPen(qpen);
    } else {
        m_painter.setPen(Qt::NoPen);
    }
    // With neither pen nor fill the path is still drawn, but leaves no mark.
    m_painter.setBrush(fill ? QBrush(toQColor(*fill)) : QBrush(Qt::NoBrush));
    m_painter.drawPath(path);
}

}  // namespace rt::qt
