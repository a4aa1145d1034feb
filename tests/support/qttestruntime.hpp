// SPDX-License-Identifier: MIT
// A runtime for one Qt test: the real forms on the real Qt backend, seen
// through the recording backend, which records beeps and errors instead of
// sounding and showing them, and makes operations fail on demand.
#pragma once

#include "runtime/qt/backend.hpp"
#include "game/project.hpp"
#include "support/testruntime.hpp"

#include <QCoreApplication>
#include <QEvent>

#include <string>
#include <vector>

namespace zanfiro::testing {

class QtTestRuntime {
public:
    QtTestRuntime() : m_qt(kProject, m_argc, nullptr), m_test(&m_qt) {}
    ~QtTestRuntime()
    {
        // Windows are deleted later by Qt; let that happen before the next test.
        for (rt::Form* form : m_test.runtime().forms())
            form->destroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QtTestRuntime(const QtTestRuntime&) = delete;
    QtTestRuntime& operator=(const QtTestRuntime&) = delete;

    void play(std::initializer_list<int> digits) { m_test.play(digits); }
    void start() { m_test.start(); }
    void failOn(Operation operation, int errorNumber) { m_test.backend.failOn(operation, errorNumber); }
    void clearFaults() { m_test.backend.clearFaults(); }

    int beeps() const { return m_test.backend.beeps; }
    long draws() const { return m_test.generator.draws; }
    const std::vector<RecordingBackend::Report>& errors() const { return m_test.backend.reports; }
    rt::Runtime& runtime() { return m_test.runtime(); }
    RecordingBackend& backend() { return m_test.backend; }

private:
    int m_argc = 0;
    rt::qt::QtBackend m_qt;
    TestRuntime m_test;
};

// The number in a reported "Errore di run-time 'N': ..." line, or 0.
inline int errorNumber(const RecordingBackend::Report& report)
{
    const auto open = report.message.find('\'');
    return open == std::string::npos ? 0 : std::atoi(report.message.c_str() + open + 1);
}

}  // namespace zanfiro::testing
