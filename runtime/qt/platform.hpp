// SPDX-License-Identifier: MIT
// The Qt backend as the entry point hands it to ThunRTMain.
#pragma once

#include "runtime/backend.hpp"

namespace rt::qt {

const Platform& platform();

}  // namespace rt::qt
