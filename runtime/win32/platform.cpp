// SPDX-License-Identifier: MIT
// The program's choice of backend. Compiled into each program that links the
// Win32 backend, because the core, a static library linked after it, calls it.
#include "runtime/win32/backend.hpp"

namespace rt {

std::unique_ptr<Backend> createPlatformBackend(const ProjectHeader& project, int&, char**)
{
    return std::make_unique<win32::Win32Backend>(project);
}

// Windows hands a program no options of its own.
std::span<const PlatformOption> platformOptions()
{
    return {};
}

}  // namespace rt
