// SPDX-License-Identifier: MIT
// libFuzzer entry for the metafile reader and its drawing: any input must
// either parse or be refused with MetafileError, and whatever parses must map
// onto the target as the reader read it; the sanitizers catch everything else.
#include "runtime/metafile.hpp"
#include "runtime/metafiledraw.hpp"
#include "support/recordingpainter.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

// ASan parks freed memory in a 256 MB quarantine by default, which alone
// would trip the 64 MB limit the fuzzer runs under; 4 MB still catches
// use-after-free within one input, all this reader could do.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=4";
}

namespace {

// The picture box's size on the main window.
constexpr rt::RectF kTarget{12, 34, 297, 225};

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool between(double v, double a, double b)
{
    constexpr double slack = 1e-9;
    return v >= std::min(a, b) - slack && v <= std::max(a, b) + slack;
}

// Every shape reaches the painter with its non-empty rings in order, its pen
// and fill, and a point inside the picture's window lands inside the target.
void checkDrawing(const rt::Metafile& picture)
{
    zanfiro::testing::RecordingPainter painter;
    rt::drawMetafile(painter, picture, kTarget);
    require(painter.shapes.size() == picture.shapes.size());

    const double orgX = picture.windowOrgX, orgY = picture.windowOrgY;
    const double endX = orgX + picture.windowExtX, endY = orgY + picture.windowExtY;
    for (std::size_t i = 0; i < picture.shapes.size(); ++i) {
        const rt::MetafileShape& from = picture.shapes[i];
        const zanfiro::testing::DrawnShape& drawn = painter.shapes[i];
        require(drawn.winding == from.winding);
        require(drawn.fill.has_value() == from.brush.has_value());
        require(drawn.pen.has_value() == from.pen.has_value());
        if (drawn.pen) {
            const double w = drawn.pen->width;
            require(std::isfinite(w) && (from.pen->width == 0 ? w == 0 : w >= 1));
        }

        std::size_t ring = 0;
        for (const auto& points : from.rings) {
            if (points.empty())
                continue;
            require(ring < drawn.rings.size() && drawn.rings[ring].size() == points.size());
            for (std::size_t k = 0; k < points.size(); ++k) {
                const rt::PointF p = drawn.rings[ring][k];
                require(std::isfinite(p.x) && std::isfinite(p.y));
                if (between(points[k].x, orgX, endX))
                    require(between(p.x, kTarget.left, kTarget.left + kTarget.width));
                if (between(points[k].y, orgY, endY))
                    require(between(p.y, kTarget.top, kTarget.top + kTarget.height));
            }
            ++ring;
        }
        require(ring == drawn.rings.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    rt::Metafile picture;
    try {
        picture = rt::readMetafile({data, size});
    } catch (const rt::MetafileError&) {
        return 0;
    }
    checkDrawing(picture);
    return 0;
}
