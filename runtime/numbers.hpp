// SPDX-License-Identifier: MIT
// Conversions between numbers and text, as the event procedures call them.
// Locale-independent: the program shows digits the same way everywhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rt {

// Largest whole number not above x, kept as a floating value.
double __vbaFPInt(double x);

// Shortest decimal text that reads back as the same single: "7", "-3",
// "0.1", "1E+20". Fixed notation for decimal exponents -5..14.
std::string __vbaStrR4(float value);

// A decimal number with optional blanks around it. Anything else raises
// run-time error 13; a number beyond the double range raises error 6.
double __vbaR8Str(std::string_view text);

// What <charconv> gives where the standard library has its floating-point
// half; built everywhere so that the tests can hold it against <charconv>.
namespace portable {

// A finite, non-zero single's shortest round-trip digits, as
// to_chars(scientific) writes them: "1.2345e+07", "-3e-05".
std::string floatToScientific(float value);

// The double a plain decimal text ("-12.5e-3") reads as; nullopt when it
// lies beyond the double range, too large or too small.
std::optional<double> decimalToDouble(const std::string& text);

}  // namespace portable

}  // namespace rt
