// SPDX-License-Identifier: MIT
// What the backend says when Windows refuses it something.
#pragma once

#include "runtime/error.hpp"

#include <windows.h>

#include <string>

namespace rt::win32 {

// The system's own words for an error code, on one line, with the code.
std::string systemMessage(DWORD code);

// A window the system would not make: the forms runtime's "out of memory",
// with the system's reason beside it, for the message and stderr alike.
RuntimeError creationError(DWORD code);

}  // namespace rt::win32
