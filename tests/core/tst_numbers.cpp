// SPDX-License-Identifier: MIT
// Number <-> text conversions the spin relies on, and their errors.
#include "runtime/error.hpp"
#include "runtime/numbers.hpp"

#include <doctest/doctest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

using namespace rt;

// Tests the conversions between numbers and text. __vbaStrR4 writes a single as its shortest text
// that reads back unchanged, __vbaR8Str reads text as a double or raises a run-time error, and
// __vbaFPInt floors a double. The portable single-to-text and decimal-to-double routines are
// checked against fixed tables on every build, and against to_chars and from_chars wherever the
// library defines __cpp_lib_to_chars. The round-trip test ties the writer to the reader: each text
// __vbaStrR4 writes must read back through __vbaR8Str as the same single.
TEST_CASE("__vbaStrR4 writes the shortest text that reads back as the same single")
{
    for (int d = 0; d <= 9; ++d) {
        CAPTURE(d);
        CHECK(__vbaStrR4(static_cast<float>(d)) == std::to_string(d));
    }

    struct Case {
        const char* name;
        float value;
        std::string_view text;
    };
    // Negative zero loses its sign, and infinities and NaN have fixed texts of their own.
    // Exponents keep at least two digits and an explicit sign, as in "1E-06" and "1E+20". The
    // largest single needs eight significant digits to read back.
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
        {"infinity", std::numeric_limits<float>::infinity(), "1.#INF"},
        {"negative infinity", -std::numeric_limits<float>::infinity(), "-1.#INF"},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), "-1.#IND"},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.name));
        CHECK(__vbaStrR4(c.value) == c.text);
    }
}

TEST_CASE("__vbaStrR4 writes exponent form from 10^15 up and below 10^-5, whatever the sign")
{
    // Fixed notation covers the decimal exponents -5 to 14 of the shortest
    // digits, so each row lies on one side of a switch point. Two singles sit
    // just below a power of ten yet have its digits, and fixed texts show the
    // shortest digits padded with zeros, not the binary value's own.
    struct Case {
        const char* name;
        float value;
        std::string_view text;  // the negative value's text is this after a '-'
    };
    const Case cases[] = {
        {"10^14, the last fixed power", 1e14f, "100000000000000"},
        {"eight digits at 10^14", 1.2345678e14f, "123456780000000"},
        {"1.5 * 10^14", 1.5e14f, "150000000000000"},
        {"the largest single with digits below 10^15", 9.999999e14f, "999999900000000"},
        {"the single nearest 10^15, below it", 1e15f, "1E+15"},
        {"the next single up", 1.0000001e15f, "1.0000001E+15"},
        {"1.25 * 10^15", 1.25e15f, "1.25E+15"},
        {"the single nearest 10^-5, below it", 1e-5f, "0.00001"},
        {"1.25 * 10^-5", 1.25e-5f, "0.0000125"},
        {"2^-15, eight digits at 10^-5", 0x1p-15f, "0.000030517578"},
        {"a fraction of 10^-4", 0.000123f, "0.000123"},
        {"the next single down", 9.999999e-6f, "9.999999E-06"},
        {"9.5 * 10^-6", 9.5e-6f, "9.5E-06"},
        {"10^-6", 1e-6f, "1E-06"},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.name));
        CHECK(__vbaStrR4(c.value) == c.text);
        // Each row is also checked negated, so both signs cross the same switch points. Example:
        // 2^-15 is exactly 3.0517578125e-5, its shortest single digits are 30517578 at decimal
        // exponent -5, so it stays fixed as "0.000030517578".
        CHECK(__vbaStrR4(-c.value) == "-" + std::string(c.text));
    }
}

TEST_CASE("__vbaStrR4 text reads back through __vbaR8Str as the same single")
{
    // Spot-check the round trip across many magnitudes and bit patterns.
    for (std::uint32_t bits = 0x00800000u; bits < 0x7F800000u; bits += 0x00012345u) {
        float value;
        std::memcpy(&value, &bits, sizeof value);
        // The loop starts at 0x00800000, the smallest positive normal single, and stops below
        // 0x7F800000, the pattern of infinity, in steps of 0x12345. That visits 28,576 patterns,
        // none of them zero, subnormal or negative.
        const std::string text = __vbaStrR4(value);
        CAPTURE(text);
        // Reading gives a double, so it is narrowed back to float before the exact compare;
        // REQUIRE stops at the first failing pattern, with its text captured.
        REQUIRE(static_cast<float>(__vbaR8Str(text)) == value);
    }
}

namespace {

// Reinterprets a 32-bit pattern as a float through memcpy, the well-defined way to pun in C++, so
// tests can name singles by their exact bits.
float fromBits(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

// The web build's standard library lacks floating-point <charconv>, so there
// the portable conversions carry every caption. Where <charconv> has them they
// must agree with it to the character, worst of all where the gap between
// singles halves at a power of two.
TEST_CASE("the portable single-to-text conversion writes what to_chars writes")
{
    struct Known {
        std::uint32_t bits;
        std::string_view text;
    };
    // Each row pairs a single's bit pattern with its expected shortest scientific text.
    static const Known known[] = {
#include "floattexts.inc"
    };
    for (const Known& k : known) {
        CAPTURE(k.bits);
        CHECK(portable::floatToScientific(fromBits(k.bits)) == k.text);
    }

#if defined(__cpp_lib_to_chars)
    // The 32-character buffer is longer than any single's scientific text, so the range up to
    // res.ptr is the whole result, and no terminator is needed.
    const auto library = [](float value) {
        std::array<char, 32> buf{};
        const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific);
        return std::string(buf.data(), res.ptr);
    };
    // Checking the library against the same table shows the table and to_chars agree, so the
    // sweeps below test the portable routine alone.
    for (const Known& k : known) {
        CAPTURE(k.bits);
        CHECK(library(fromBits(k.bits)) == k.text);
    }
    // Each mismatch is reported with both texts, and the count gives one closing check that fails
    // if any pattern differed.
    long mismatches = 0;
    // The power-of-two sweep runs the biased exponent e from 1 to 254, where (e << 23) is the
    // pattern of 2^(e-127). The term k - 64 then moves from 64 patterns below it to 64 above,
    // 32,766 patterns in all. For e = 1 the lower half are subnormals.
    const auto compare = [&](std::uint32_t bits) {
        const float value = fromBits(bits);
        const std::string expected = library(value);
        if (portable::floatToScientific(value) != expected) {
            ++mismatches;
            CHECK_MESSAGE(false, "bits " << bits << ": " << portable::floatToScientific(value) << " vs " << expected);
        }
    };
    // Every single within 64 steps of each power of two, then a stride
    // through all finite singles of both signs.
    for (std::uint32_t e = 1; e <= 254; ++e)
        for (std::uint32_t k = 0; k <= 128; ++k)
            compare((e << 23) + k - 64);
    // Stepping by 4099 from 1 to just below infinity's pattern visits about 522,000 positive
    // singles, subnormals included, and setting bit 31 tests each one's negative too.
    for (std::uint32_t bits = 1; bits < 0x7F800000u; bits += 4099u) {
        compare(bits);
        compare(bits | 0x80000000u);
    }
    CHECK(mismatches == 0);
#endif
}

TEST_CASE("the portable decimal-to-double reading gives what from_chars gives")
{
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"7", 7.0},
        {"-0.25", -0.25},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"4.9e-324", std::numeric_limits<double>::denorm_min()},
        {"2.2250738585072014e-308", std::numeric_limits<double>::min()},
        {"0.1", 0.1},
        {"9007199254740993", 9007199254740992.0},  // halfway: ties to even
        {"0e-999", 0.0},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.text));
        // decimalToDouble gives an empty result instead of throwing, so REQUIRE(got) fails a row
        // whose text it refuses. In the tie row, 2^53 + 1 lies midway between the neighbouring
        // doubles 2^53 and 2^53 + 2, and ties-to-even picks 2^53.
        const auto got = portable::decimalToDouble(c.text);
        REQUIRE(got);
        CHECK(*got == c.value);
    }
    // Both directions out of range give no value here, the underflow "-2e-400" included, whereas
    // __vbaR8Str below reads "1e-400" as zero.
    CHECK_FALSE(portable::decimalToDouble("1e309"));
    CHECK_FALSE(portable::decimalToDouble("-2e-400"));

#if defined(__cpp_lib_to_chars)
    // Texts with 17 significant digits sit nearest to the rounding edges.
    std::uint64_t bits = 0x9E3779B97F4A7C15u;
    // A fixed-seed 64-bit multiply-add, wrapping modulo 2^64, yields 200,000 bit patterns read as
    // doubles. It is the same sequence on every run, so a failure reproduces. Patterns with an
    // all-ones exponent are skipped as not finite.
    for (int i = 0; i < 200000; ++i) {
        bits = bits * 6364136223846793005u + 1442695040888963407u;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value))
            continue;
        std::array<char, 40> text{};
        // "%.16e" writes one digit before the point and 16 after, 17 significant digits in all,
        // and from_chars of that text is the reference value.
        std::snprintf(text.data(), text.size(), "%.16e", value);
        double expected = 0.0;
        std::from_chars(text.data(), text.data() + std::strlen(text.data()), expected);
        const auto got = portable::decimalToDouble(text.data());
        REQUIRE(got);
        REQUIRE(*got == expected);
    }
#endif
}

TEST_CASE("__vbaR8Str reads numbers and rejects the rest with the right error")
{
    struct Case {
        const char* name;
        std::string text;
        double value;
        int error;  // 0: no error
    };
    // The smallest double is about 4.94e-324, so 3e-324 lies above half of it and rounds up, while
    // 2e-324 lies below half and goes to zero. "1" followed by 400 zeros with e-400 is 10^400 *
    // 10^-400 = 1. 10^-401 raised by 10^50 is still 10^-351, which is zero.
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
        {"lowercase double exponent letter", "2.5d-1", 0.25, 0},
        {"blanks, sign and exponent together", "\t -1.5E+2 ", -150.0, 0},
        {"largest double", "1.7976931348623158e308", std::numeric_limits<double>::max(), 0},
        {"rounds up to the smallest double", "3e-324", std::numeric_limits<double>::denorm_min(), 0},
        {"below half the smallest double", "2e-324", 0.0, 0},
        {"negative underflow keeps its sign", "-1e-400", -0.0, 0},
        {"zero with a huge exponent", "0e999", 0.0, 0},
        {"negative zeros with a huge exponent", "-0.000E+999", -0.0, 0},
        {"a digit after 400 zeros", "0." + std::string(400, '0') + "1", 0.0, 0},
        {"a digit after 400 zeros, raised by 10^50", "0." + std::string(400, '0') + "1e50", 0.0, 0},
        {"401 digits brought back into range", "1" + std::string(400, '0') + "e-400", 1.0, 0},
        // 19 nines lie past the largest 64-bit integer, and wrap round to a negative one.
        {"exponent beyond any integer, negative", "1e-" + std::string(19, '9'), 0.0, 0},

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
        {"two signs", "+-3", 0.0, err::TypeMismatch},
        {"doubled minus", "--3", 0.0, err::TypeMismatch},
        {"exponent sign without digits", "1e-", 0.0, err::TypeMismatch},
        {"out of range", "1e400", 0.0, err::Overflow},
        {"long out of range", "-" + std::string(400, '9'), 0.0, err::Overflow},
        {"just past the largest double", "1.7976931348623159e308", 0.0, err::Overflow},
        {"exponent beyond any integer", "1e" + std::string(19, '9'), 0.0, err::Overflow},
    };
    // A row that returns must expect no error and match both value and sign bit, since == alone
    // counts -0.0 equal to 0.0. A row that throws must expect that number and its standard
    // description. A surprise throw checks 0 against the error, and a surprise return checks the
    // error against 0.
    for (const Case& c : cases) {
        CAPTURE(std::string(c.name));
        try {
            const double got = __vbaR8Str(c.text);
            CHECK(c.error == 0);
            CHECK(got == c.value);
            CHECK(std::signbit(got) == std::signbit(c.value));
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
    // The largest single below one, 1 - 2^-24, times ten is about 9.9999994 and must floor to 9,
    // not round to 10. The -2.5 row going to -3 shows floor rather than truncation toward zero.
    const Case cases[] = {
        {"top generator value times ten", static_cast<double>(1.0f - 0x1p-24f) * 10.0, 9.0},
        {"whole", 7.0, 7.0},
        {"fraction", 6.99999, 6.0},
        {"zero", 0.0, 0.0},
        {"negative rounds down", -2.5, -3.0},
        {"beyond integer range stays floating", 1e300, 1e300},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.name));
        CHECK(__vbaFPInt(c.value) == c.expected);
    }
}
