// SPDX-License-Identifier: MIT
// GDI objects made from the program's resource files (runtime/resources.hpp).
#pragma once

#include "runtime/win32/gdi.hpp"

#include <string_view>

namespace rt::win32 {

// The 32 x 32 image with the most colours of the icon file name.
Icon loadIcon32(std::string_view name);

// The image of the icon file name whose side is nearest to side (the larger
// of two as near), at its own size.
Icon loadNearestIcon(std::string_view name, int side);

}  // namespace rt::win32
