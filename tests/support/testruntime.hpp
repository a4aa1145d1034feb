// SPDX-License-Identifier: MIT
// A runtime for one test: the real forms and runtime on the fake backend,
// with the generator under the test's control.
#pragma once

#include "runtime/operations.hpp"
#include "support/fakebackend.hpp"
#include "support/scriptedgenerator.hpp"

#include <initializer_list>

namespace zanfiro::testing {

class TestRuntime {
public:
    // inner: a real backend for the fake to pass on to, or null.
    explicit TestRuntime(rt::Backend* inner = nullptr);
    ~TestRuntime();

    // Queues generator values for the digits given.
    void play(std::initializer_list<int> digits) { generator.play(digits); }
    // Creates, loads and shows the start-up form, as the program does.
    void start();

    // The live window of a form; fails the test's expectation by throwing if none.
    FakeWindow& window(std::string_view form) const;

    rt::Runtime& runtime() { return m_runtime; }

    FakeBackend backend;
    ScriptedGenerator generator;

private:
    rt::Runtime m_runtime;
};

}  // namespace zanfiro::testing
