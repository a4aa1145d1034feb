// libFuzzer entry for the metafile reader: any input must either parse or be
// refused with MetafileError; the sanitizers catch everything else.
#include "runtime/metafile.hpp"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        static_cast<void>(rt::readMetafile({data, size}));
    } catch (const rt::MetafileError&) {
    }
    return 0;
}
