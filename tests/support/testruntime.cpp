#include "support/testruntime.hpp"

#include "game/project.hpp"
#include "support/fakeboard.hpp"

#include <QApplication>
#include <QWidget>

namespace rt::testing {

void Seams::injectRandom(Runtime& runtime, std::function<float()> source)
{
    runtime.m_generator.m_injected = std::move(source);
}

void Seams::onBeep(Runtime& runtime, std::function<void()> sink)
{
    runtime.m_beep = std::move(sink);
}

void Seams::onError(Runtime& runtime, std::function<void(const RuntimeError&)> sink)
{
    runtime.m_report = std::move(sink);
}

void Seams::injectFault(Runtime& runtime, std::function<HRESULT(Operation)> fault)
{
    runtime.m_fault = std::move(fault);
}

}  // namespace rt::testing

namespace zanfiro::testing {

using rt::testing::Seams;

TestRuntime::TestRuntime()
    : m_runtime(kProject)
{
    Seams::onBeep(m_runtime, [this] { ++beeps; });
    Seams::onError(m_runtime, [this](const rt::RuntimeError& e) { errors.push_back({e.number(), e.description()}); });
    Seams::injectRandom(m_runtime, [this] {
        ++draws;
        if (m_values.empty())
            return m_real.next();  // the real engine once the script is played out
        const float v = m_values.front();
        m_values.pop_front();
        return v;
    });
    Seams::injectFault(m_runtime, [this](rt::Operation op) -> rt::HRESULT {
        return m_failing && *m_failing == op ? rt::controlError(m_failNumber) : 0;
    });
}

TestRuntime::~TestRuntime()
{
    // Windows are deleted later by Qt; let that happen before the next test.
    for (rt::Form* form : m_runtime.forms())
        form->destroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestRuntime::play(std::initializer_list<int> digits)
{
    for (const int d : digits)
        m_values.push_back(valueFor(d));
}

void TestRuntime::failOn(rt::Operation operation, int errorNumber)
{
    m_failing = operation;
    m_failNumber = errorNumber;
}

void TestRuntime::clearFaults()
{
    m_failing.reset();
}

void TestRuntime::start()
{
    m_runtime.invoke(kProject.startup);
}

}  // namespace zanfiro::testing
