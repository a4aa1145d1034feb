// SPDX-License-Identifier: MIT
// Number <-> text conversions the spin relies on, and their errors.
#include "runtime/error.hpp"
#include "runtime/numbers.hpp"

#include <doctest/doctest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

using namespace rt;

TEST_CASE("__vbaStrR4 writes the shortest text that reads back as the same single")
{
    for (int d = 0; d <= 9; ++d) {
        CAPTURE(d);
        CHECK(__vbaStrR4(static_cast<float>(d)) == std::to_string(d));
    }

    struct Case {
        const char* name;
        float value;
        const char* text;
    };
    const Case cases[] = {
        {"negative zero", -0.0f, "0"},
        {"negative whole", -3.0f, "-3"},
        {"one tenth", 0.1f, "0.1"},
        {"negative fraction", -2.5f, "-2.5"},
        {"small fixed", 0.00001f, "0.00001"},
        {"smaller is scientific", 0.000001f, "1E-06"},
        {"large whole", 16777216.0f, "16777216"},
        {"huge", 1e20f, "1E+20"},
        {"huge with digits", -1.5e20f, "-1.5E+20"},
        {"largest single", std::numeric_limits<float>::max(), "3.4028235E+38"},
        {"digit sum", 9.999999f, "9.999999"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        CHECK(__vbaStrR4(c.value) == c.text);
    }
}

TEST_CASE("__vbaStrR4 text reads back through __vbaR8Str as the same single")
{
    // Spot-check the round trip across many magnitudes and bit patterns.
    for (std::uint32_t bits = 0x00800000u; bits < 0x7F800000u; bits += 0x00012345u) {
        float value;
        std::memcpy(&value, &bits, sizeof value);
        const std::string text = __vbaStrR4(value);
        CAPTURE(text);
        REQUIRE(static_cast<float>(__vbaR8Str(text)) == value);
    }
}

TEST_CASE("__vbaR8Str reads numbers and rejects the rest with the right error")
{
    struct Case {
        const char* name;
        std::string text;
        double value;
        int error;  // 0: no error
    };
    const Case cases[] = {
        {"digit", "7", 7.0, 0},
        {"blanks around", "  7 \t", 7.0, 0},
        {"negative", "-3", -3.0, 0},
        {"plus sign", "+4", 4.0, 0},
        {"fraction", "0.25", 0.25, 0},
        {"leading point", ".5", 0.5, 0},
        {"trailing point", "5.", 5.0, 0},
        {"exponent", "1E+20", 1e20, 0},
        {"double exponent letter", "1.5D3", 1500.0, 0},
        {"underflow is zero", "1e-400", 0.0, 0},
        {"seven point zero", "7.0", 7.0, 0},

        {"empty", "", 0.0, err::TypeMismatch},
        {"blanks only", "   ", 0.0, err::TypeMismatch},
        {"letters", "abc", 0.0, err::TypeMismatch},
        {"trailing letter", "7a", 0.0, err::TypeMismatch},
        {"inner blank", "7 1", 0.0, err::TypeMismatch},
        {"inf", "inf", 0.0, err::TypeMismatch},
        {"nan", "nan", 0.0, err::TypeMismatch},
        {"hex", "0x10", 0.0, err::TypeMismatch},
        {"sign only", "-", 0.0, err::TypeMismatch},
        {"point only", ".", 0.0, err::TypeMismatch},
        {"bare exponent", "1e", 0.0, err::TypeMismatch},
        {"two points", "1.2.3", 0.0, err::TypeMismatch},
        {"comma decimal", "0,5", 0.0, err::TypeMismatch},
        {"out of range", "1e400", 0.0, err::Overflow},
        {"long out of range", "-" + std::string(400, '9'), 0.0, err::Overflow},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        try {
            const double got = __vbaR8Str(c.text);
            CHECK(c.error == 0);
            CHECK(got == c.value);
        } catch (const RuntimeError& e) {
            CHECK(e.number() == c.error);
            CHECK(e.description() == errorDescription(c.error));
        }
    }
}

TEST_CASE("__vbaFPInt is the floor, kept floating")
{
    struct Case {
        const char* name;
        double value;
        double expected;
    };
    const Case cases[] = {
        {"top generator value times ten", static_cast<double>(1.0f - 0x1p-24f) * 10.0, 9.0},
        {"whole", 7.0, 7.0},
        {"fraction", 6.99999, 6.0},
        {"zero", 0.0, 0.0},
        {"negative rounds down", -2.5, -3.0},
        {"beyond integer range stays floating", 1e300, 1e300},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        CHECK(__vbaFPInt(c.value) == c.expected);
    }
}
