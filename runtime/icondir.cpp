// SPDX-License-Identifier: MIT
#include "runtime/icondir.hpp"

#include <algorithm>

namespace rt {

std::optional<IconEntry> richestIconImage(std::span<const std::uint8_t> ico, unsigned side)
{
    const auto u8 = [&](std::size_t at) { return static_cast<unsigned>(ico[at]); };
    const auto u16 = [&](std::size_t at) { return u8(at) | (u8(at + 1) << 8); };
    const auto u32 = [&](std::size_t at) { return static_cast<std::size_t>(u16(at)) | (static_cast<std::size_t>(u16(at + 2)) << 16); };
    constexpr std::size_t kHeader = 6, kEntry = 16;
    if (ico.size() < kHeader || u16(0) != 0 || u16(2) != 1)
        return std::nullopt;
    // A stored side of 0 means 256.
    const unsigned stored = side == 256 ? 0 : side;
    std::optional<IconEntry> best;
    for (std::size_t i = 0, count = u16(4); i < count; ++i) {
        const std::size_t at = kHeader + i * kEntry;
        if (at + kEntry > ico.size())
            break;
        if (u8(at) != stored || u8(at + 1) != stored)
            continue;
        const std::size_t size = u32(at + 8), offset = u32(at + 12);
        if (offset > ico.size() || size > ico.size() - offset)
            continue;
        // A count of 0 means 256 colours or more; the bit depth then says how many.
        const unsigned bits = u16(at + 6);
        const unsigned long colours = u8(at + 2) != 0 ? u8(at + 2) : bits >= 8 ? (1ul << std::min(bits, 24u)) : 256ul;
        if (!best || colours > best->colours)
            best = IconEntry{i, offset, size, colours};
    }
    return best;
}

}  // namespace rt
