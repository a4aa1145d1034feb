// SPDX-License-Identifier: MIT
// The Win32 backend as the entry point hands it to ThunRTMain.
#pragma once

#include "runtime/backend.hpp"

namespace rt::win32 {

const Platform& platform();

}  // namespace rt::win32
