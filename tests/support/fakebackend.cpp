// SPDX-License-Identifier: MIT
#include "support/fakebackend.hpp"

#include "runtime/controlkinds.hpp"
#include "runtime/text.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace zanfiro::testing {

FakeBackend::~FakeBackend() = default;

// The log line is written before the fault check, so a failed create is still recorded;
// __vbaHresultCheckObj is given 0 unless Create was set to fail.
std::unique_ptr<rt::NativeWindow> FakeBackend::createWindow(const rt::WindowSpec& spec, rt::WindowEvents& events)
{
    log.push_back("create " + std::string(spec.design.name));
    rt::__vbaHresultCheckObj(fault(Operation::Create));
    // When wrapping a real backend, the real window is created too and is owned by the FakeWindow
    // that wraps it.
    std::unique_ptr<rt::NativeWindow> inner = m_inner ? m_inner->createWindow(spec, events) : nullptr;
    return std::make_unique<FakeWindow>(*this, spec, events, std::move(inner));
}

void FakeBackend::beep()
{
    ++beeps;
    log.emplace_back("beep");
}

void FakeBackend::reportError(std::string_view title, std::string_view message)
{
    reports.push_back({std::string(title), std::string(message)});
    log.push_back("error " + std::string(message));
}

// Alone, run does not block: it returns the status of the last quit, or 0 if quit was never
// called.
int FakeBackend::run()
{
    if (m_inner)
        return m_inner->run();
    return quitStatus.value_or(0);
}

// The status is recorded before it is forwarded, so tests can read it in both modes.
void FakeBackend::quit(int status)
{
    quitStatus = status;
    log.push_back("quit " + std::to_string(status));
    if (m_inner)
        m_inner->quit(status);
}

// Only one operation can fail at a time; a second call replaces the first.
void FakeBackend::failOn(Operation operation, int errorNumber)
{
    m_failing = operation;
    m_failNumber = errorNumber;
}

// m_failNumber is left as it is, which does not matter because fault looks only at m_failing.
void FakeBackend::clearFaults()
{
    m_failing.reset();
}

// Callers treat any negative result as a failure and return it before changing any state.
rt::HRESULT FakeBackend::fault(Operation operation) const
{
    return m_failing == operation ? rt::controlError(m_failNumber) : 0;
}

FakeWindow* FakeBackend::window(std::string_view form) const
{
    for (FakeWindow* w : m_windows)
        if (w->design().name == form)
            return w;
    return nullptr;
}

// The captions are kept in UTF-8, converted from the design's Windows-1252 text; m_design refers
// to spec.design, so that design must outlive the window.
FakeWindow::FakeWindow(FakeBackend& backend, const rt::WindowSpec& spec, rt::WindowEvents& events,
                       std::unique_ptr<rt::NativeWindow> inner)
    : stacking(spec.stacking.begin(), spec.stacking.end())
    , focusOrder(spec.focusOrder.begin(), spec.focusOrder.end())
    , m_backend(backend)
    , m_design(spec.design)
    , m_events(&events)
    , m_inner(std::move(inner))
{
    for (const rt::ControlDesign& c : m_design.controls) {
        m_captions.push_back(rt::windows1252ToUtf8(c.caption));
        m_visible.push_back(c.visible);
    }
    // Registering with the backend lets window() find this window; the destructor removes it
    // again.
    m_backend.m_windows.push_back(this);
}

FakeWindow::~FakeWindow()
{
    auto& all = m_backend.m_windows;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// A failed show is still logged, but it leaves m_shown unchanged.
rt::HRESULT FakeWindow::show()
{
    m_backend.log.push_back("show " + std::string(m_design.name));
    if (const rt::HRESULT hr = m_backend.fault(Operation::Show); hr < 0)
        return hr;
    m_shown = true;
    return m_inner ? m_inner->show() : 0;
}

// When wrapping a real window, the real window's state is reported rather than the local flag.
bool FakeWindow::isShown() const
{
    return m_inner ? m_inner->isShown() : m_shown;
}

rt::HRESULT FakeWindow::close()
{
    m_backend.log.push_back("close " + std::string(m_design.name));
    if (const rt::HRESULT hr = m_backend.fault(Operation::Close); hr < 0)
        return hr;
    m_shown = false;
    // Dropping m_events means a click after close reaches no one.
    m_events = nullptr;
    return m_inner ? m_inner->close() : 0;
}

rt::HRESULT FakeWindow::caption(std::size_t control, std::string& out) const
{
    if (const rt::HRESULT hr = m_backend.fault(Operation::CaptionRead); hr < 0)
        return hr;
    // at() throws for an index outside the design. When captionsReadAsNoNumber is set, it replaces
    // the text but keeps the result code, so the read still counts as a success.
    const rt::HRESULT hr = m_inner ? m_inner->caption(control, out) : (out = m_captions.at(control), 0);
    if (m_backend.captionsReadAsNoNumber)
        out = "sette";
    return hr;
}

rt::HRESULT FakeWindow::setCaption(std::size_t control, std::string_view text)
{
    if (const rt::HRESULT hr = m_backend.fault(Operation::CaptionWrite); hr < 0)
        return hr;
    // The local copy is updated even when wrapping, so text() gives the same answer in both modes.
    m_captions.at(control) = text;
    return m_inner ? m_inner->setCaption(control, text) : 0;
}

rt::HRESULT FakeWindow::setVisible(std::size_t control, bool visible)
{
    if (const rt::HRESULT hr = m_backend.fault(Operation::VisibleWrite); hr < 0)
        return hr;
    m_visible.at(control) = visible;
    return m_inner ? m_inner->setVisible(control, visible) : 0;
}

void FakeWindow::announce(std::string_view text)
{
    m_backend.announcements.emplace_back(text);
    if (m_inner)
        m_inner->announce(text);
}

// The default index of -1 matches only controls whose own index is -1; a name that is not found
// throws invalid_argument with the form's name.
std::size_t FakeWindow::indexOf(std::string_view control, int index) const
{
    for (std::size_t i = 0; i < m_design.controls.size(); ++i)
        if (m_design.controls[i].name == control && m_design.controls[i].index == index)
            return i;
    throw std::invalid_argument("no control " + std::string(control) + " in " + std::string(m_design.name));
}

void FakeWindow::click(std::string_view control, int index)
{
    if (m_events)
        m_events->clicked(indexOf(control, index));
}

void FakeWindow::closeFromFrame()
{
    m_shown = false;
    // std::exchange clears m_events before the callback, because the callback destroys this window
    // and no member may be touched afterwards.
    if (rt::WindowEvents* events = std::exchange(m_events, nullptr))
        events->closedByUser();  // destroys this window
}

std::string FakeWindow::text(std::string_view control) const
{
    return m_captions.at(indexOf(control));
}

bool FakeWindow::visible(std::string_view control) const
{
    return m_visible.at(indexOf(control));
}

}  // namespace zanfiro::testing
