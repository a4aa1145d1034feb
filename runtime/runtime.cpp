// SPDX-License-Identifier: MIT
#include "runtime/runtime.hpp"

#include "runtime/form.hpp"

#include <cstdio>
#include <new>
#include <stdexcept>

namespace rt {

namespace {

Runtime* g_current = nullptr;  // the one instance, as qApp is for Qt

// Counts a procedure as running for as long as it runs, however it ends.
class Depth {
public:
    explicit Depth(int& depth) : m_depth(depth) { ++m_depth; }
    ~Depth() { --m_depth; }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;

private:
    int& m_depth;
};

}  // namespace

Runtime::Runtime(const ProjectHeader& project, Backend& backend, RandomSource& generator)
    : m_project(project), m_backend(backend), m_generator(generator)
{
    if (g_current)
        throw std::logic_error("a runtime is already running");
    g_current = this;
}

Runtime::~Runtime()
{
    // Forms go first: their windows may still reach the runtime while closing.
    m_ending = true;
    for (Form* form : forms())
        form->destroyWindow();
    m_instances.clear();
    g_current = nullptr;
}

Runtime& Runtime::current()
{
    if (!g_current)
        throw std::logic_error("no runtime is running");
    return *g_current;
}

void Runtime::invoke(const std::function<void()>& procedure)
{
    if (m_depth > 0) {
        // Inside a procedure: errors and End belong to the one that called it.
        if (m_ending)
            throw ProgramEnd{m_status};
        const Depth depth(m_depth);
        procedure();
        return;
    }
    if (m_ending)
        return;  // after End no procedure runs

    try {
        const Depth depth(m_depth);
        procedure();
    } catch (const RuntimeError& error) {
        report(error);
    } catch (const ProgramEnd& stop) {
        end(stop.status);
    } catch (const std::bad_alloc&) {
        report(RuntimeError(err::OutOfMemory));
    } catch (const std::exception& e) {
        report(RuntimeError(err::Internal, errorDescription(err::Internal) + ": " + e.what()));
    } catch (...) {
        report(RuntimeError(err::Internal));
    }
    // Back at the event loop: a screen reader hears what the procedure changed.
    for (const auto& entry : m_instances)
        entry.second->announceLiveChanges();
}

void Runtime::report(const RuntimeError& error) noexcept
{
    try {
        std::fprintf(stderr, "%s\n", error.what());
        m_backend.reportError(m_project.title, error.what());
    } catch (...) {
        // Reporting itself failed (no memory for the message box): the
        // program goes on, which is all that can be done here.
        std::fputs("Errore di run-time non segnalabile\n", stderr);
    }
}

void Runtime::end(int status) noexcept
{
    if (m_ending)
        return;  // the backend hears of the end once
    m_ending = true;
    m_status = status;
    for (Form* form : forms())
        form->destroyWindow();
    m_backend.finished(status);
}

bool Runtime::anyWindowShown() const noexcept
{
    for (const auto& entry : m_instances)
        if (entry.second->isShown())
            return true;
    return false;
}

void Runtime::windowClosed() noexcept
{
    // The last window on screen closing ends the program, whichever it was.
    if (!m_ending && !anyWindowShown())
        end(0);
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
