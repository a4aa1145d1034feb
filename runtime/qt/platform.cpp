// SPDX-License-Identifier: MIT
// The program's choice of backend. Compiled into each program that links the
// Qt backend, because the core, a static library linked after it, calls it.
#include "runtime/qt/backend.hpp"
#include "runtime/qt/options.hpp"

namespace rt {

std::unique_ptr<Backend> createPlatformBackend(const ProjectHeader& project, int& argc, char** argv)
{
    return std::make_unique<qt::QtBackend>(project, argc, argv);
}

std::span<const PlatformOption> platformOptions()
{
    return qt::platformOptions();
}

}  // namespace rt
