// SPDX-License-Identifier: MIT
// GDI objects made from the program's resource files (runtime/resources.hpp).
#pragma once

#include "runtime/icondir.hpp"
#include "runtime/win32/gdi.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace rt::win32 {

// The image at a place in the directory of the icon file name, drawn side
// pixels square.
Icon loadIconImage(std::string_view name, std::size_t image, int side);

// The image of an icon file whose side is nearest to side, the larger of two
// as near (an image drawn smaller loses less than one drawn larger), and its side.
struct NearestIconImage {
    IconEntry entry;
    int side = 0;
};
std::optional<NearestIconImage> nearestIconImage(std::span<const std::uint8_t> ico, int side);

// That image of the icon file name, at its own size.
Icon loadNearestIcon(std::string_view name, int side);

// The program's icon side pixels square, from its raw RGBA images (square
// rows of red, green, blue and alpha, one resource per size): the smallest
// at least that side, else the largest, scaled by the system.
Icon iconFromImages(std::span<const std::string_view> images, int side);

}  // namespace rt::win32
