// SPDX-License-Identifier: MIT
// Reader for the placeable Windows metafiles that image boxes show. It keeps
// only what the drawing needs (filled polygons with pens and brushes) and
// treats every size, count and index in the file as untrusted.
#pragma once

#include "runtime/design.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace rt {

struct MetafilePoint {
    std::int16_t x = 0, y = 0;
    friend constexpr bool operator==(MetafilePoint, MetafilePoint) = default;
};

struct MetafilePen {
    int style = 0;  // PS_SOLID = 0, PS_NULL = 5, ...
    int width = 0;  // logical units; 0 is the thinnest line the device draws
    Rgb color;
};

struct MetafileBrush {
    int style = 0;  // BS_SOLID = 0, BS_NULL = 1
    Rgb color;
};

// One POLYGON or POLYPOLYGON record with the pen and brush selected at the time.
struct MetafileShape {
    std::vector<std::vector<MetafilePoint>> rings;
    bool winding = false;  // polygon fill mode: WINDING, else ALTERNATE
    std::optional<MetafilePen> pen;      // none: no outline
    std::optional<MetafileBrush> brush;  // none: no fill
};

struct Metafile {
    // Placeable header: the picture's frame in logical units and its scale.
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;
    int unitsPerInch = 0;
    // Window origin and extent as set by the records (default: the frame).
    std::int16_t windowOrgX = 0, windowOrgY = 0, windowExtX = 0, windowExtY = 0;
    std::vector<MetafileShape> shapes;
};

// Thrown for a malformed file: where in the data the fault lies and why.
class MetafileError : public std::runtime_error {
public:
    MetafileError(std::size_t offset, std::string reason);
    std::size_t offset() const noexcept { return m_offset; }
    const std::string& reason() const noexcept { return m_reason; }

private:
    std::size_t m_offset;
    std::string m_reason;
};

// Parses a whole placeable metafile held in memory. Throws MetafileError.
Metafile readMetafile(std::span<const std::uint8_t> data);

}  // namespace rt
