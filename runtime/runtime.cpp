#include "runtime/runtime.hpp"

#include "runtime/form.hpp"
#include "runtime/text.hpp"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>
#include <new>
#include <stdexcept>

namespace rt {

namespace {
Runtime* g_current = nullptr;  // the one instance, as qApp is for Qt
}

Runtime::Runtime(const ProjectHeader& project)
    : m_project(project)
{
    if (g_current)
        throw std::logic_error("a runtime is already running");
    g_current = this;
    if (!m_project.icon.empty())
        QApplication::setWindowIcon(QIcon(fromStdString(m_project.icon)));
}

Runtime::~Runtime()
{
    // Forms go first: their windows may still reach the runtime while closing.
    m_ending = true;
    m_instances.clear();
    g_current = nullptr;
}

Runtime& Runtime::current()
{
    if (!g_current)
        throw std::logic_error("no runtime is running");
    return *g_current;
}

bool Runtime::exists() noexcept
{
    return g_current != nullptr;
}

void Runtime::beep()
{
    if (m_beep)
        m_beep();
    else
        QApplication::beep();
}

void Runtime::invoke(const std::function<void()>& procedure) noexcept
{
    if (m_ending)
        return;  // after End no procedure runs
    try {
        try {
            procedure();
        } catch (const RuntimeError& error) {
            report(error);
        } catch (const ProgramEnd& stop) {
            end(stop.status);
        } catch (const std::bad_alloc&) {
            report(RuntimeError(err::OutOfMemory));
        } catch (const std::exception& e) {
            report(RuntimeError(err::Internal, errorDescription(err::Internal) + ": " + e.what()));
        }
    } catch (...) {
        // Reporting itself failed (no memory for the message box): the
        // program goes on, which is all that can be done here.
        std::fputs("Errore di run-time non segnalabile\n", stderr);
    }
}

void Runtime::report(const RuntimeError& error) const
{
    const std::string line = "Errore di run-time '" + std::to_string(error.number()) + "': " + error.description();
    std::fprintf(stderr, "%s\n", line.c_str());
    if (m_report) {
        m_report(error);
        return;
    }
    QMessageBox box(QMessageBox::Critical, fromStdString(m_project.title), fromStdString(line), QMessageBox::Ok);
    box.exec();
}

void Runtime::end(int status)
{
    m_ending = true;
    for (Form* form : forms())
        form->destroyWindow();
    QCoreApplication::exit(status);
}

void Runtime::check(Operation operation) const
{
    if (m_fault)
        __vbaHresultCheckObj(m_fault(operation));
}

bool Runtime::faulted(Operation operation) const
{
    return m_fault && m_fault(operation) < 0;
}

std::vector<Form*> Runtime::forms() const
{
    std::vector<Form*> out;
    out.reserve(m_instances.size());
    for (const auto& entry : m_instances)
        out.push_back(entry.second.get());
    return out;
}

}  // namespace rt
