// SPDX-License-Identifier: MIT
#include "runtime/win32/resources.hpp"

#include "runtime/icondir.hpp"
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
    const std::optional<IconEntry> entry = richestIconImage(ico, 32);
    if (!entry)
        return {};
    const std::size_t offset = entry->offset, size = entry->size;
    auto* image = const_cast<BYTE*>(ico.data() + offset);  // the API is not const-correct; it only reads
    return Icon(CreateIconFromResourceEx(image, static_cast<DWORD>(size), TRUE, 0x00030000, 32, 32, LR_DEFAULTCOLOR));
}

}  // namespace rt::win32
