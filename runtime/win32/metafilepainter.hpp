// SPDX-License-Identifier: MIT
// The core's metafile drawing on a GDI device context: each shape one PolyPolygon.
#pragma once

#include "runtime/metafiledraw.hpp"

#include <windows.h>

namespace rt::win32 {

class GdiShapePainter final : public ShapePainter {
public:
    explicit GdiShapePainter(HDC dc) : m_dc(dc) {}
    void drawPolygons(std::span<const std::vector<PointF>> rings, bool winding,
                      const std::optional<ShapePen>& pen, const std::optional<Rgb>& fill) override;

private:
    HDC m_dc;
};

}  // namespace rt::win32
