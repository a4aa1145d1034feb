// SPDX-License-Identifier: MIT
// The command-line options Qt reads for itself, for rt::handleCommandLine.
#pragma once

#include "runtime/commandline.hpp"

#include <span>
#include <string_view>

namespace rt::qt {

std::span<const PlatformOption> platformOptions();
// What --help says of them.
std::string_view platformOptionsHelp();

}  // namespace rt::qt
