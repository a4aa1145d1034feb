// libFuzzer entry for the metafile reader: any input must either parse or be
// refused with MetafileError; the sanitizers catch everything else.
#include "runtime/metafile.hpp"

#include <cstddef>
#include <cstdint>

// ASan parks freed memory in a 256 MB quarantine by default, which alone
// would trip the 64 MB limit the fuzzer runs under; 4 MB still catches
// use-after-free within one input, all this reader could do.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=4";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        static_cast<void>(rt::readMetafile({data, size}));
    } catch (const rt::MetafileError&) {
    }
    return 0;
}
