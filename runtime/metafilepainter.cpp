/*
 * Draws a parsed metafile directly through QPainter. paintMetafile sets a transform from the
 * picture's window onto the target rectangle. For each shape it then picks a cosmetic pen and a
 * brush and draws the shape's rings as one QPainterPath in logical units. SavedPainter brackets
 * the whole call with save and restore, so the transform, pen, brush and render hint set here do
 * not leak into the caller's later drawing.
 */
#include "runtime/metafilepainter.hpp"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

// Restores the caller's painter state however the drawing ends.
class SavedPainter {
public:
    // The save here pairs with the restore in the destructor, so an exception thrown from a draw
    // call still restores the caller's state.
    explicit SavedPainter(QPainter& painter) : m_painter(painter) { m_painter.save(); }
    ~SavedPainter() { m_painter.restore(); }
    SavedPainter(const SavedPainter&) = delete;
    SavedPainter& operator=(const SavedPainter&) = delete;

private:
    QPainter& m_painter;
};

QColor toQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

Qt::PenStyle toQtStyle(int gdiStyle)
{
    switch (gdiStyle) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;  // solid and inside-frame
    }
}

QPainterPath toPath(const MetafileShape& shape)
{
    QPainterPath path;
    // All rings share one path so that the fill rule decides their overlaps: WINDING maps to Qt's
    // winding fill, ALTERNATE to odd-even.
    path.setFillRule(shape.winding ? Qt::WindingFill : Qt::OddEvenFill);
    for (const auto& ring : shape.rings) {
        if (ring.empty())
            continue;
        QPolygonF polygon;
        polygon.reserve(static_cast<qsizetype>(ring.size()));
        for (const MetafilePoint p : ring)
            polygon << QPointF(p.x, p.y);
        path.addPolygon(polygon);
        // closeSubpath joins the last point back to the first, as a GDI polygon closes itself.
        path.closeSubpath();
    }
    return path;
}

}  // namespace

void paintMetafile(QPainter& painter, const Metafile& picture, const QRectF& target)
{
    if (picture.windowExtX == 0 || picture.windowExtY == 0 || target.isEmpty())
        return;
    const SavedPainter saved(painter);

    const double sx = target.width() / picture.windowExtX;
    const double sy = target.height() / picture.windowExtY;
    QTransform window;
    window.translate(target.left(), target.top());
    window.scale(sx, sy);
    // Qt applies the last-added step to a point first. A point is therefore shifted by the window
    // origin, then scaled, then moved to the target corner: with origin 10, sx 2 and left 5, x 30
    // lands at 45.
    window.translate(-picture.windowOrgX, -picture.windowOrgY);
    // Passing true combines this transform with any transform the caller already set, instead of
    // replacing it.
    painter.setTransform(window, true);
    painter.setRenderHint(QPainter::Antialiasing);

    for (const MetafileShape& shape : picture.shapes) {
        if (shape.pen) {
            // Windows scales a pen's width by the horizontal mapping only; a
            // cosmetic pen keeps that width instead of stretching with y.
            // Width 0 stays Qt's one-device-pixel hairline.
            const double width = std::abs(shape.pen->width * sx);
            QPen pen(toQColor(shape.pen->color), shape.pen->width == 0 ? 0.0 : std::max(1.0, width));
            pen.setStyle(toQtStyle(shape.pen->style));
            // A cosmetic pen is not scaled by the transform set above, so unequal x and y scales
            // do not stretch the outline.
            pen.setCosmetic(true);
            pen.setJoinStyle(Qt::RoundJoin);  // as Windows draws its wide pens
            pen.setCapStyle(Qt::RoundCap);
            painter.setPen(pen);
        } else {
            painter.setPen(Qt::NoPen);
        }
        if (shape.brush)
            painter.setBrush(toQColor(shape.brush->color));
        else
            painter.setBrush(Qt::NoBrush);
        painter.drawPath(toPath(shape));
    }
}

}  // namespace rt
