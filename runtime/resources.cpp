// SPDX-License-Identifier: MIT
#include "runtime/resources.hpp"

#include <cstdio>

namespace rt {

std::optional<Metafile> loadMetafileResource(std::string_view name)
{
    const std::span<const std::uint8_t> bytes = resource(name);
    try {
        // A missing resource takes the same catch path as a malformed one, so both are reported on
        // stderr alike.
        if (bytes.empty())
            throw MetafileError(0, "no such resource");
        return readMetafile(bytes);
    } catch (const MetafileError& e) {
        // The %.*s format prints the name with its explicit length, since a string_view need not
        // end in a null.
        std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(name.size()), name.data(), e.what());
        return std::nullopt;
    }
}

}  // namespace rt
