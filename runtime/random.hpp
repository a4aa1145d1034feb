// SPDX-License-Identifier: MIT
// The runtime's random generator: singles in [0, 1), reseeded once per run.
#pragma once

#include <cstdint>
#include <random>

namespace rt {

// Where the runtime draws its values from; the program uses Generator.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Reseeds from the clock.
    virtual void randomize() = 0;
    // The next value, 0 <= r < 1.
    virtual float next() = 0;
};

class Generator final : public RandomSource {
public:
    Generator();

    // Reseeds from the high-resolution clock mixed with the system's entropy.
    void randomize() override;

    // 24 random bits over 2^24: exact in single precision and never 1.0,
    // which a 32-bit draw divided in float could round up to.
    float next() override;

    static constexpr float fromBits(std::uint32_t bits24) { return static_cast<float>(bits24 & 0xFFFFFFu) / 16777216.0f; }

private:
    std::mt19937 m_engine;
};

}  // namespace rt
