// SPDX-License-Identifier: MIT
// The web backend as the entry point hands it to ThunRTMain.
#pragma once

#include "runtime/backend.hpp"

namespace rt::web {

const Platform& platform();

}  // namespace rt::web
