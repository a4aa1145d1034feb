// SPDX-License-Identifier: MIT
// The files the designs name by path (":/banknotes.wmf"), compiled into the
// program as resources under their file names (runtime/win32/resources.rc.in).
#pragma once

#include "runtime/metafile.hpp"
#include "runtime/win32/gdi.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace rt::win32 {

// The bytes of a resource; empty when the program has none by that path.
std::span<const std::uint8_t> resourceBytes(std::string_view path);

// The metafile at path, or none when it is missing or malformed.
std::optional<Metafile> loadMetafile(std::string_view path);

// The 32 x 32 image with the most colours of the icon file at path.
Icon loadIcon32(std::string_view path);

}  // namespace rt::win32
