// SPDX-License-Identifier: MIT
// A runtime for one test: the real forms and runtime on a recording backend
// around the in-memory one (or a real one), with the generator under the
// test's control.
#pragma once

#include "runtime/operations.hpp"
#include "support/memorybackend.hpp"
#include "support/recordingbackend.hpp"
#include "support/scriptedgenerator.hpp"

#include <initializer_list>

namespace zanfiro::testing {

class TestRuntime {
public:
    // inner: a real backend to record, or null for the in-memory one.
    explicit TestRuntime(rt::Backend* inner = nullptr);
    ~TestRuntime();

    // Queues generator values for the digits given.
    void play(std::initializer_list<int> digits) { generator.play(digits); }
    // Creates, loads and shows the start-up form, as the program does.
    void start();

    // The live window of a form; fails the test's expectation by throwing if none.
    RecordingWindow& window(std::string_view form) const;

    rt::Runtime& runtime() { return m_runtime; }

    MemoryBackend memory;
    RecordingBackend backend;
    ScriptedGenerator generator;

private:
    rt::Runtime m_runtime;
};

}  // namespace zanfiro::testing
