// SPDX-License-Identifier: MIT
#include "runtime/win32/resources.hpp"

#include "runtime/win32/text.hpp"

#include <algorithm>
#include <cstdio>

namespace rt::win32 {

std::span<const std::uint8_t> resourceBytes(std::string_view path)
{
    if (path.starts_with(":/"))
        path.remove_prefix(2);
    const std::wstring name = widen(path);
    HRSRC found = FindResourceW(nullptr, name.c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
    if (!found)
        return {};
    HGLOBAL loaded = LoadResource(nullptr, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return {};
    // Resources stay mapped for as long as the program runs.
    return {static_cast<const std::uint8_t*>(data), SizeofResource(nullptr, found)};
}

std::optional<Metafile> loadMetafile(std::string_view path)
{
    const std::span<const std::uint8_t> bytes = resourceBytes(path);
    if (bytes.empty())
        return std::nullopt;
    try {
        return readMetafile(bytes);
    } catch (const MetafileError& e) {
        std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(path.size()), path.data(), e.what());
        return std::nullopt;
    }
}

Icon loadIcon32(std::string_view path)
{
    const std::span<const std::uint8_t> ico = resourceBytes(path);
    const auto u8 = [&](std::size_t at) { return static_cast<unsigned>(ico[at]); };
    const auto u16 = [&](std::size_t at) { return u8(at) | (u8(at + 1) << 8); };
    const auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
    constexpr std::size_t kHeader = 6, kEntry = 16;
    if (ico.size() < kHeader || u16(0) != 0 || u16(2) != 1)
        return {};
    // The directory's colour count tells the images apart; 0 means 256 or
    // more, and the bit depth then says how many.
    std::size_t best = 0;
    unsigned long bestColours = 0;
    for (unsigned i = 0; i < u16(4); ++i) {
        const std::size_t at = kHeader + i * kEntry;
        if (at + kEntry > ico.size())
            break;
        if (u8(at) != 32 || u8(at + 1) != 32)
            continue;
        const unsigned bits = u16(at + 6);
        const unsigned long colours = u8(at + 2) != 0 ? u8(at + 2) : bits >= 8 ? (1ul << std::min(bits, 24u)) : 256ul;
        if (colours > bestColours) {
            best = at;
            bestColours = colours;
        }
    }
    if (bestColours == 0)
        return {};
    // The image's offset and size are the file's word: check them before use.
    const std::size_t size = u32(best + 8), offset = u32(best + 12);
    if (offset > ico.size() || size > ico.size() - offset)
        return {};
    auto* image = const_cast<BYTE*>(ico.data() + offset);  // the API is not const-correct; it only reads
    return Icon(CreateIconFromResourceEx(image, static_cast<DWORD>(size), TRUE, 0x00030000, 32, 32, LR_DEFAULTCOLOR));
}

}  // namespace rt::win32
