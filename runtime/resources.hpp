// SPDX-License-Identifier: MIT
// The program's resource files (the banknote drawing, the icons), compiled
// into the program from resources/ and served by plain file name, the same
// way on every platform.
#pragma once

#include "runtime/metafile.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace rt {

// The bytes of the resource file name ("banknotes.wmf"); empty if there is none.
// Defined in the table the build generates from resources/.
std::span<const std::uint8_t> resource(std::string_view name) noexcept;

// The metafile resource name, or none when it is missing or malformed, which
// is reported on stderr: an image box then stays empty rather than stopping
// the program.
std::optional<Metafile> loadMetafileResource(std::string_view name);

}  // namespace rt
