// SPDX-License-Identifier: MIT
#include "runtime/numbers.hpp"

#include "runtime/error.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace rt {

namespace portable {

namespace {

// "d.ddde+XX" with its last digit moved one step up or down, keeping the
// number of digits (9.99e+01 + 1 is 1.00e+02; 1.00e+02 - 1 is 9.99e+01).
std::string nudgeLastDigit(const char* text, int step)
{
    std::string_view sci(text);
    std::string out;
    if (sci.front() == '-') {
        out += '-';
        sci.remove_prefix(1);
    }
    const auto ePos = sci.find('e');
    std::int64_t mantissa = 0;
    int digits = 0;
    for (std::size_t i = 0; i < ePos; ++i)
        if (sci[i] != '.') {
            mantissa = mantissa * 10 + (sci[i] - '0');
            ++digits;
        }
    int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());
    std::int64_t low = 1;
    for (int i = 1; i < digits; ++i)
        low *= 10;
    mantissa += step;
    if (mantissa == low * 10) {
        mantissa = low;
        ++exponent;
    } else if (mantissa == low - 1) {
        mantissa = low * 10 - 1;
        --exponent;
    }
    const std::string m = std::to_string(mantissa);
    out += m[0];
    if (m.size() > 1) {
        out += '.';
        out += m.substr(1);
    }
    std::array<char, 16> exp{};
    std::snprintf(exp.data(), exp.size(), "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + exp.data();
}

}  // namespace

std::string floatToScientific(float value)
{
    // printf rounds correctly and strtof reads correctly, so the first length
    // whose nearest text reads back is the shortest. Where the gap below the
    // value is half the gap above (at a power of two), the nearest text can
    // miss while its neighbour still reads back: try both neighbours too.
    std::array<char, 48> buf{};
    for (int digits = 1; digits < 9; ++digits) {
        std::snprintf(buf.data(), buf.size(), "%.*e", digits - 1, static_cast<double>(value));
        if (std::strtof(buf.data(), nullptr) == value)
            return buf.data();
        for (const int step : {-1, 1}) {
            std::string neighbour = nudgeLastDigit(buf.data(), step);
            if (std::strtof(neighbour.c_str(), nullptr) == value)
                return neighbour;
        }
    }
    std::snprintf(buf.data(), buf.size(), "%.8e", static_cast<double>(value));  // 9 digits always read back
    return buf.data();
}

std::optional<double> decimalToDouble(const std::string& text)
{
    // Only ever given the normal form __vbaR8Str builds, in the C locale's
    // notation, so strtod reads it exactly as from_chars would.
    const double value = std::strtod(text.c_str(), nullptr);
    if (std::isinf(value))
        return std::nullopt;
    if (value == 0.0 && text.find_first_of("123456789") < text.find_first_of("eE"))
        return std::nullopt;
    return value;
}

}  // namespace portable

double __vbaFPInt(double x)
{
    return std::floor(x);
}

std::string __vbaStrR4(float value)
{
    if (std::isnan(value))
        return "-1.#IND";
    if (std::isinf(value))
        return value < 0 ? "-1.#INF" : "1.#INF";
    if (value == 0.0f)
        return "0";  // also for -0: nobody wants to see "-0"

    // Shortest round-trip digits in scientific form, e.g. "-1.2345e+07".
#if defined(__cpp_lib_to_chars)
    std::array<char, 32> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific);
    const std::string_view sci(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
#else
    const std::string sciText = portable::floatToScientific(value);
    const std::string_view sci(sciText);
#endif

    std::string out;
    std::size_t pos = 0;
    if (sci[pos] == '-') {
        out += '-';
        ++pos;
    }
    const auto ePos = sci.find('e');
    std::string digits;
    for (std::size_t i = pos; i < ePos; ++i)
        if (sci[i] != '.')
            digits += sci[i];
    int exponent = 0;
    std::from_chars(sci.data() + ePos + (sci[ePos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);

    if (exponent >= -5 && exponent <= 14) {
        if (exponent < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else {
            const auto intLen = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= intLen) {
                out += digits;
                out.append(intLen - digits.size(), '0');
            } else {
                out += digits.substr(0, intLen);
                out += '.';
                out += digits.substr(intLen);
            }
        }
        return out;
    }

    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    out += exponent < 0 ? "E-" : "E+";
    const auto magnitude = std::to_string(std::abs(exponent));
    if (magnitude.size() < 2)
        out += '0';
    out += magnitude;
    return out;
}

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

double __vbaR8Str(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);

    // Validate the whole grammar by hand first: from_chars alone would also
    // take "inf", "nan" and hexadecimal forms, which are no numbers here.
    std::string normal;
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        if (negative)
            normal += '-';
        ++i;
    }
    std::size_t mantissaDigits = 0;
    long long leadingZeros = 0;  // zeros before the first significant digit
    long long integerDigits = 0; // significant digits before the point
    bool seenSignificant = false;
    bool seenPoint = false;
    for (; i < text.size() && (isDigit(text[i]) || (text[i] == '.' && !seenPoint)); ++i) {
        const char c = text[i];
        normal += c;
        if (c == '.') {
            seenPoint = true;
            continue;
        }
        ++mantissaDigits;
        if (c != '0')
            seenSignificant = true;
        if (!seenSignificant && seenPoint)
            ++leadingZeros;
        if (seenSignificant && !seenPoint)
            ++integerDigits;
    }
    if (mantissaDigits == 0)
        throw RuntimeError(err::TypeMismatch);

    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        normal += 'e';
        ++i;
        bool expNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            expNegative = text[i] == '-';
            if (expNegative)
                normal += '-';
            ++i;
        }
        std::size_t expDigits = 0;
        for (; i < text.size() && isDigit(text[i]); ++i, ++expDigits) {
            normal += text[i];
            if (exponent < 100000)  // saturate: only the sign of the magnitude matters past here
                exponent = exponent * 10 + (text[i] - '0');
        }
        if (expDigits == 0)
            throw RuntimeError(err::TypeMismatch);
        if (expNegative)
            exponent = -exponent;
    }
    if (i != text.size())
        throw RuntimeError(err::TypeMismatch);

#if defined(__cpp_lib_to_chars)
    double value = 0.0;
    const auto res = std::from_chars(normal.data(), normal.data() + normal.size(), value, std::chars_format::general);
    const bool outOfRange = res.ec == std::errc::result_out_of_range;
    if (!outOfRange && (res.ec != std::errc{} || res.ptr != normal.data() + normal.size()))
        throw RuntimeError(err::TypeMismatch);
#else
    const auto read = portable::decimalToDouble(normal);
    const bool outOfRange = !read;
    const double value = read.value_or(0.0);
#endif
    if (outOfRange) {
        // Decide between overflow and underflow from the decimal magnitude.
        const long long magnitude = exponent + (integerDigits > 0 ? integerDigits : -leadingZeros);
        if (magnitude > 0)
            throw RuntimeError(err::Overflow);
        return negative ? -0.0 : 0.0;
    }
    if (std::isinf(value))
        throw RuntimeError(err::Overflow);
    return value;
}

}  // namespace rt
