// SPDX-License-Identifier: MIT
#include "support/testruntime.hpp"

#include "game/project.hpp"

#include <stdexcept>
#include <string>

namespace zanfiro::testing {

// backend wraps the given backend or the member memory, which is declared, and so built, before
// it; m_runtime is built last, after backend and generator.
TestRuntime::TestRuntime(rt::Backend* inner)
    : backend(inner ? *inner : memory)
    , m_runtime(kProject, backend, generator)
{
}

TestRuntime::~TestRuntime() = default;

void TestRuntime::start()
{
    m_runtime.invoke(kProject.startup);
}

RecordingWindow& TestRuntime::window(std::string_view form) const
{
    RecordingWindow* w = backend.window(form);
    if (!w)
        throw std::runtime_error("no window " + std::string(form));
    return *w;
}

}  // namespace zanfiro::testing
