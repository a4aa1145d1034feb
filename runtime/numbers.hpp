// SPDX-License-Identifier: MIT
// Conversions between numbers and text, as the event procedures call them.
// Locale-independent: the program shows digits the same way everywhere.
#pragma once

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

}  // namespace rt
