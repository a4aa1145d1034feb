// SPDX-License-Identifier: MIT
#include "runtime/win32/resources.hpp"

#include "runtime/icondir.hpp"
#include "runtime/resources.hpp"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>

namespace rt::win32 {

namespace {

Icon iconFromImage(std::span<const std::uint8_t> ico, const IconEntry& entry, int side)
{
    auto* image = const_cast<BYTE*>(ico.data() + entry.offset);  // the API is not const-correct; it only reads
    return Icon(CreateIconFromResourceEx(image, static_cast<DWORD>(entry.size), TRUE, 0x00030000, side, side,
                                         LR_DEFAULTCOLOR));
}

}  // namespace

Icon loadIconImage(std::string_view name, std::size_t image, int side)
{
    const std::span<const std::uint8_t> ico = resource(name);
    const std::optional<IconEntry> entry = iconImageAt(ico, image);
    return entry ? iconFromImage(ico, *entry, side) : Icon();
}

std::optional<NearestIconImage> nearestIconImage(std::span<const std::uint8_t> ico, int side)
{
    // Sides from the wanted one outwards, the larger first.
    for (int distance = 0; distance < 256 + side; ++distance) {
        for (const int candidate : {side + distance, side - distance}) {
            if (candidate < 1 || candidate > 256)
                continue;
            if (const std::optional<IconEntry> entry = richestIconImage(ico, static_cast<unsigned>(candidate)))
                return NearestIconImage{*entry, candidate};
        }
    }
    return std::nullopt;
}

Icon loadNearestIcon(std::string_view name, int side)
{
    const std::span<const std::uint8_t> ico = resource(name);
    const std::optional<NearestIconImage> nearest = nearestIconImage(ico, side);
    return nearest ? iconFromImage(ico, nearest->entry, nearest->side) : Icon();
}

}  // namespace rt::win32
