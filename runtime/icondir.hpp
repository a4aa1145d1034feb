// SPDX-License-Identifier: MIT
// The directory of an ICO file: which of its images a picture box shows. The
// directory's colour count is what tells the images apart; decoders turn
// every image into 32 bits, whatever its palette.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace rt {

struct IconEntry {
    std::size_t index = 0;    // in the directory
    std::size_t offset = 0;   // of the image's bytes in the file, checked to lie inside it
    std::size_t size = 0;
    unsigned long colours = 0;
};

// The side x side image with the most colours, or none. Every offset and
// count in the file is treated as untrusted.
std::optional<IconEntry> richestIconImage(std::span<const std::uint8_t> ico, unsigned side);

// The image at a place in the directory (IconEntry::index), or none if the
// directory has no such entry or its bytes lie outside the file.
std::optional<IconEntry> iconImageAt(std::span<const std::uint8_t> ico, std::size_t index);

}  // namespace rt
