// SPDX-License-Identifier: MIT
// The project header: what the entry point hands to the runtime.
#pragma once

#include "runtime/runtime.hpp"

namespace zanfiro {

extern const rt::ProjectHeader kProject;

// Creates Form1 into its default-instance slot, loads and shows it.
void startup();

}  // namespace zanfiro
