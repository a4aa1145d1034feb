// The runtime's random generator: singles in [0, 1), reseeded once per run.
#pragma once

#include <cstdint>
#include <functional>
#include <random>

namespace rt {

namespace testing {
struct Seams;
}

class Generator {
public:
    Generator();

    // Reseeds from the high-resolution clock mixed with the system's entropy.
    void randomize();
    // Explicit seed, for reproducible sequences in tests and benchmarks.
    void seed(std::uint64_t value);

    // 24 random bits over 2^24: exact in single precision and never 1.0,
    // which a 32-bit draw divided in float could round up to.
    float next();

    static constexpr float fromBits(std::uint32_t bits24) { return static_cast<float>(bits24 & 0xFFFFFFu) / 16777216.0f; }

private:
    friend struct testing::Seams;
    std::mt19937 m_engine;
    std::function<float()> m_injected;  // set only through the test seam
};

}  // namespace rt
