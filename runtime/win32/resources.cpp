// SPDX-License-Identifier: MIT
#include "runtime/win32/resources.hpp"

#include "runtime/icondir.hpp"
#include "runtime/resources.hpp"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

namespace rt::win32 {

namespace {

// entry.offset and entry.size locate one image's bytes inside the ICO file; the system draws that
// image at side pixels square.
Icon iconFromImage(std::span<const std::uint8_t> ico, const IconEntry& entry, int side)
{
    auto* image = const_cast<BYTE*>(ico.data() + entry.offset);  // the API is not const-correct; it only reads
    return Icon(CreateIconFromResourceEx(image, static_cast<DWORD>(entry.size), TRUE, 0x00030000, side, side,
                                         LR_DEFAULTCOLOR));
}

// The side of a square raw RGBA image, or 0 if its size is no square's.
int rgbaSide(std::span<const std::uint8_t> rgba)
{
    // Counts up to the largest side whose square of 4-byte pixels still fits. 16384 bytes give 64,
    // since 64*64*4 is 16384; 16388 bytes also stop at 64 but fail the exact check below and give
    // 0.
    int side = 0;
    while (static_cast<std::size_t>(side + 1) * static_cast<std::size_t>(side + 1) * 4 <= rgba.size())
        ++side;
    return static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4 == rgba.size() ? side : 0;
}

Icon iconFromRgba(std::span<const std::uint8_t> rgba, int side)
{
    BITMAPINFO info{};
    // A negative height makes the DIB top-down, so its rows come in the same order as the RGBA
    // rows; 32 bits per pixel leave room for alpha.
    info.bmiHeader = {sizeof info.bmiHeader, side, -side, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const Bitmap colour(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // All clear: the colour bitmap's alpha says what shows.
    const Bitmap mask(CreateBitmap(side, side, 1, 1, nullptr));
    if (!colour || !mask)
        return Icon();
    auto* out = static_cast<std::uint8_t*>(bits);
    // Swaps red and blue, since a 32-bit DIB stores each pixel as blue, green, red, alpha; alpha
    // is copied unchanged.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        out[i] = rgba[i + 2];
        out[i + 1] = rgba[i + 1];
        out[i + 2] = rgba[i];
        out[i + 3] = rgba[i + 3];
    }
    // Flushes GDI so that the pixels written through bits are in place before CreateIconIndirect
    // reads the bitmap.
    GdiFlush();
    ICONINFO icon{TRUE, 0, 0, mask.get(), colour.get()};
    return Icon(CreateIconIndirect(&icon));
}

}  // namespace

Icon iconFromImages(std::span<const std::string_view> images, int side)
{
    std::span<const std::uint8_t> chosen;
    int chosenSide = 0;
    for (const std::string_view name : images) {
        const std::span<const std::uint8_t> rgba = resource(name);
        const int n = rgbaSide(rgba);
        // The first square image is always taken. While the chosen side is below side, any larger
        // one replaces it; once it is at least side, only a smaller one that is still at least
        // side does. For side 32 and images of 16, 48 and 32: 16 is taken, 48 replaces it, and
        // then 32 replaces 48.
        const bool better = chosenSide == 0 || (chosenSide < side ? n > chosenSide : n >= side && n < chosenSide);
        if (n > 0 && better) {
            chosen = rgba;
            chosenSide = n;
        }
    }
    if (chosenSide == 0)
        return Icon();
    Icon icon = iconFromRgba(chosen, chosenSide);
    // An image of exactly side is returned as it is; any other is scaled by CopyImage to side
    // pixels square.
    if (!icon || chosenSide == side)
        return icon;
    return Icon(static_cast<HICON>(CopyImage(icon.get(), IMAGE_ICON, side, side, 0)));
}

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
    // Reached when no candidate from 1 to 256 gives an entry.
    return std::nullopt;
}

Icon loadNearestIcon(std::string_view name, int side)
{
    const std::span<const std::uint8_t> ico = resource(name);
    const std::optional<NearestIconImage> nearest = nearestIconImage(ico, side);
    return nearest ? iconFromImage(ico, nearest->entry, nearest->side) : Icon();
}

}  // namespace rt::win32
