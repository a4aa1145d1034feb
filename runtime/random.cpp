// SPDX-License-Identifier: MIT
#include "runtime/random.hpp"

#include <chrono>

namespace rt {

Generator::Generator()
    : m_engine(0x50000u)  // a fixed sequence until the program randomizes
{
}

void Generator::randomize()
{
    // Both halves of the 64-bit tick count go into the seed sequence, together with two draws from
    // the system's entropy.
    const auto now = static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::random_device entropy;
    std::seed_seq seq{static_cast<std::uint32_t>(now), static_cast<std::uint32_t>(now >> 32), entropy(), entropy()};
    m_engine.seed(seq);
}

float Generator::next()
{
    // This keeps the top 24 of the engine's 32 bits, so a draw of 0xFFFFFFFF gives
    // 16777215/16777216, just below 1.
    return fromBits(static_cast<std::uint32_t>(m_engine() >> 8));
}

}  // namespace rt
