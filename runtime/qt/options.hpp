// SPDX-License-Identifier: MIT
// The command-line options Qt reads for itself, for rt::handleCommandLine.
#pragma once

#include "runtime/commandline.hpp"

#include <span>

namespace rt::qt {

std::span<const PlatformOption> platformOptions();

}  // namespace rt::qt
