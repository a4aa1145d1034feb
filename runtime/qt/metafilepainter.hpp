// SPDX-License-Identifier: MIT
// The metafile's shapes drawn with QPainter, as antialiased vectors, so the
// picture stays sharp at any device pixel ratio.
#pragma once

#include "runtime/metafiledraw.hpp"

class QPainter;

namespace rt::qt {

class QtShapePainter final : public ShapePainter {
public:
    explicit QtShapePainter(QPainter& painter) : m_painter(painter) {}
    void drawPolygons(std::span<const std::vector<PointF>> rings, bool winding, const std::optional<ShapePen>& pen,
                      const std::optional<Rgb>& fill) override;

private:
    QPainter& m_painter;
};

}  // namespace rt::qt
