// SPDX-License-Identifier: MIT
// Windows-1252, the code page every design text is stored in, decoded with a
// table of our own into the UTF-8 that captions travel in. Every byte becomes
// one character: the five the code page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) the C1 control of the same number, as Windows decodes them.
#pragma once

#include <string>
#include <string_view>

namespace rt {

std::string windows1252ToUtf8(std::string_view bytes);

}  // namespace rt
