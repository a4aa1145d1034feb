// SPDX-License-Identifier: MIT
#include "runtime/icondir.hpp"

#include <algorithm>

namespace rt {

namespace {

constexpr std::size_t kHeader = 6, kEntry = 16;

unsigned u8(std::span<const std::uint8_t> ico, std::size_t at) { return ico[at]; }
unsigned u16(std::span<const std::uint8_t> ico, std::size_t at) { return u8(ico, at) | (u8(ico, at + 1) << 8); }
std::size_t u32(std::span<const std::uint8_t> ico, std::size_t at)
{
    return static_cast<std::size_t>(u16(ico, at)) | (static_cast<std::size_t>(u16(ico, at + 2)) << 16);
}

// How many whole directory entries the file holds; 0 for what is no icon file.
std::size_t entryCount(std::span<const std::uint8_t> ico)
{
    if (ico.size() < kHeader || u16(ico, 0) != 0 || u16(ico, 2) != 1)
        return 0;
    return std::min<std::size_t>(u16(ico, 4), (ico.size() - kHeader) / kEntry);
}

// Entry i, if its image lies inside the file; side is the stored one (0 for 256).
struct RawEntry {
    IconEntry entry;
    unsigned width, height;
};
std::optional<RawEntry> entryAt(std::span<const std::uint8_t> ico, std::size_t i)
{
    const std::size_t at = kHeader + i * kEntry;
    const std::size_t size = u32(ico, at + 8), offset = u32(ico, at + 12);
    if (offset > ico.size() || size > ico.size() - offset)
        return std::nullopt;
    // A count of 0 means 256 colours or more; the bit depth then says how many.
    const unsigned bits = u16(ico, at + 6);
    const unsigned long colours =
        u8(ico, at + 2) != 0 ? u8(ico, at + 2) : bits >= 8 ? (1ul << std::min(bits, 24u)) : 256ul;
    return RawEntry{IconEntry{i, offset, size, colours}, u8(ico, at), u8(ico, at + 1)};
}

}  // namespace

std::optional<IconEntry> richestIconImage(std::span<const std::uint8_t> ico, unsigned side)
{
    // A stored side of 0 means 256.
    const unsigned stored = side == 256 ? 0 : side;
    std::optional<IconEntry> best;
    for (std::size_t i = 0, count = entryCount(ico); i < count; ++i) {
        const std::optional<RawEntry> raw = entryAt(ico, i);
        if (!raw || raw->width != stored || raw->height != stored)
            continue;
        if (!best || raw->entry.colours > best->colours)
            best = raw->entry;
    }
    return best;
}

std::optional<IconEntry> iconImageAt(std::span<const std::uint8_t> ico, std::size_t index)
{
    if (index >= entryCount(ico))
        return std::nullopt;
    const std::optional<RawEntry> raw = entryAt(ico, index);
    return raw ? std::optional<IconEntry>(raw->entry) : std::nullopt;
}

}  // namespace rt
