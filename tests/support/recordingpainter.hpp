// SPDX-License-Identifier: MIT
// A painter that keeps every shape it is handed, so a test can check the
// drawing's geometry without a window system.
#pragma once

#include "runtime/metafiledraw.hpp"

#include <optional>
#include <span>
#include <vector>

namespace zanfiro::testing {

struct DrawnShape {
    std::vector<std::vector<rt::PointF>> rings;
    bool winding = false;
    std::optional<rt::ShapePen> pen;
    std::optional<rt::Rgb> fill;
};

class RecordingPainter final : public rt::ShapePainter {
public:
    std::vector<DrawnShape> shapes;

    void drawPolygons(std::span<const std::vector<rt::PointF>> rings, bool winding,
                      const std::optional<rt::ShapePen>& pen, const std::optional<rt::Rgb>& fill) override
    {
        shapes.push_back({{rings.begin(), rings.end()}, winding, pen, fill});
    }
};

}  // namespace zanfiro::testing
