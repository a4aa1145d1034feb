// A runtime for one test: the real forms and runtime, with the generator,
// the beep, the error report and faults under the test's control.
#pragma once

#include "runtime/operations.hpp"

#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class QWidget;

namespace rt::testing {

// The seams the runtime opens to tests only; the program never reaches them.
struct Seams {
    static void injectRandom(Runtime& runtime, std::function<float()> source);
    static void onBeep(Runtime& runtime, std::function<void()> sink);
    static void onError(Runtime& runtime, std::function<void(const RuntimeError&)> sink);
    static void injectFault(Runtime& runtime, std::function<HRESULT(Operation)> fault);
};

}  // namespace rt::testing

namespace zanfiro::testing {

struct ReportedError {
    int number;
    std::string description;
};

class TestRuntime {
public:
    TestRuntime();
    ~TestRuntime();

    // Queues generator values for the digits given; the real generator
    // takes over when they run out.
    void play(std::initializer_list<int> digits);
    // Makes the given operation fail with the error number until cleared.
    void failOn(rt::Operation operation, int errorNumber);
    void clearFaults();

    // Creates, loads and shows the start-up form as the program does.
    void start();

    rt::Runtime& runtime() { return m_runtime; }
    int beeps = 0;
    long draws = 0;  // values taken from the generator
    std::vector<ReportedError> errors;

private:
    rt::Runtime m_runtime;
    std::deque<float> m_values;
    rt::Generator m_real;  // fixed seed: a storm replays the same way
    std::optional<rt::Operation> m_failing;
    int m_failNumber = 0;
};

}  // namespace zanfiro::testing
