// SPDX-License-Identifier: MIT
// Windows-1252, the code page every design text is stored in, decoded with a
// table of our own into the UTF-8 that captions travel in.
#pragma once

#include <string>
#include <string_view>

namespace rt {

std::string windows1252ToUtf8(std::string_view bytes);

}  // namespace rt
