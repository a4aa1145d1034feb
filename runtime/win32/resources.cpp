// SPDX-License-Identifier: MIT
#include "runtime/win32/resources.hpp"

#include "runtime/icondir.hpp"
#include "runtime/resources.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace rt::win32 {

Icon loadIcon32(std::string_view name)
{
    const std::span<const std::uint8_t> ico = resource(name);
    const std::optional<IconEntry> entry = richestIconImage(ico, 32);
    if (!entry)
        return {};
    const std::size_t offset = entry->offset, size = entry->size;
    auto* image = const_cast<BYTE*>(ico.data() + offset);  // the API is not const-correct; it only reads
    return Icon(CreateIconFromResourceEx(image, static_cast<DWORD>(size), TRUE, 0x00030000, 32, 32, LR_DEFAULTCOLOR));
}

}  // namespace rt::win32
