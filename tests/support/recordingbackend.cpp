// SPDX-License-Identifier: MIT
#include "support/recordingbackend.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace zanfiro::testing {

RecordingBackend::~RecordingBackend() = default;

std::unique_ptr<rt::NativeWindow> RecordingBackend::createWindow(const rt::WindowPlan& plan, rt::WindowEvents& events)
{
    // Logged before the fault check, so the log holds every attempt, one made to fail included;
    // the wrapper then registers itself in m_windows from its constructor.
    log.push_back("create " + plan.name);
    rt::__vbaHresultCheckObj(fault(Operation::Create));
    return std::make_unique<RecordingWindow>(*this, plan, events, m_inner->createWindow(plan, events));
}

void RecordingBackend::beep()
{
    ++beeps;
    log.emplace_back("beep");
}

void RecordingBackend::reportError(std::string_view title, std::string_view message)
{
    // Kept both in reports and in log, so a test can check the message itself or its place among
    // creates, shows and closes.
    reports.push_back({std::string(title), std::string(message)});
    log.push_back("error " + std::string(message));
}

void RecordingBackend::finished(int status)
{
    finishedStatus = status;
    log.push_back("finished " + std::to_string(status));
    m_inner->finished(status);
}

void RecordingBackend::failOn(Operation operation, int errorNumber)
{
    // Only one operation fails at a time: a second call replaces the first. The fault stays until
    // clearFaults, so every later call of that operation fails too.
    m_failing = operation;
    m_failNumber = errorNumber;
}

void RecordingBackend::clearFaults()
{
    m_failing.reset();
}

rt::HRESULT RecordingBackend::fault(Operation operation) const
{
    // 0 when this is not the failing operation; callers treat only a negative result as failure
    // and then return it without asking the wrapped window.
    return m_failing == operation ? rt::controlError(m_failNumber) : 0;
}

RecordingWindow* RecordingBackend::window(std::string_view form) const
{
    // The first registered window with that form name; windows register in creation order and
    // leave in their destructors, so this never returns a destroyed one.
    for (RecordingWindow* w : m_windows)
        if (w->plan().name == form)
            return w;
    return nullptr;
}

RecordingWindow::RecordingWindow(RecordingBackend& backend, const rt::WindowPlan& plan, rt::WindowEvents& events,
                                 std::unique_ptr<rt::NativeWindow> inner)
    : m_backend(backend)
    , m_plan(plan)
    , m_events(&events)
    , m_inner(std::move(inner))
{
    // Checked before registering, so a failed wrap leaves no entry in m_windows.
    if (!m_inner)
        throw std::logic_error("the wrapped backend made no window");
    // Starts from the plan's visibility, one entry per control, indexed like the plan's controls.
    for (const rt::ControlPlan& c : m_plan.controls)
        m_visible.push_back(c.visible);
    m_backend.m_windows.push_back(this);
}

RecordingWindow::~RecordingWindow()
{
    auto& all = m_backend.m_windows;
    // Removes itself so window() and windows() hold no pointer to a destroyed window.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

rt::HRESULT RecordingWindow::show()
{
    // A refused show is still logged, and the wrapped window is not asked.
    m_backend.log.push_back("show " + m_plan.name);
    if (const rt::HRESULT hr = m_backend.fault(Operation::Show); hr < 0)
        return hr;
    return m_inner->show();
}

rt::HRESULT RecordingWindow::close()
{
    m_backend.log.push_back("close " + m_plan.name);
    if (const rt::HRESULT hr = m_backend.fault(Operation::Close); hr < 0)
        return hr;
    // Cleared only when the close goes ahead, so afterwards click, press and closeFromFrame no
    // longer reach the core, while a refused close leaves them working.
    m_events = nullptr;
    return m_inner->close();
}

rt::HRESULT RecordingWindow::caption(std::size_t control, std::string& out) const
{
    if (const rt::HRESULT hr = m_backend.fault(Operation::CaptionRead); hr < 0)
        return hr;
    const rt::HRESULT hr = m_inner->caption(control, out);
    // The text is replaced only after a successful read, so an injected read fault still wins over
    // it.
    if (hr >= 0 && m_backend.captionsReadAsNoNumber)
        out = "sette";
    return hr;
}

rt::HRESULT RecordingWindow::setCaption(std::size_t control, const rt::Caption& caption)
{
    if (const rt::HRESULT hr = m_backend.fault(Operation::CaptionWrite); hr < 0)
        return hr;
    return m_inner->setCaption(control, caption);
}

rt::HRESULT RecordingWindow::setVisible(std::size_t control, bool visible)
{
    if (const rt::HRESULT hr = m_backend.fault(Operation::VisibleWrite); hr < 0)
        return hr;
    const rt::HRESULT hr = m_inner->setVisible(control, visible);
    if (hr >= 0)
        m_visible.at(control) = visible;  // only what the window system took
    return hr;
}

void RecordingWindow::announce(std::string_view text)
{
    m_backend.announcements.emplace_back(text);
    m_inner->announce(text);
}

std::size_t RecordingWindow::indexOf(std::string_view control, int index) const
{
    std::string name(control);
    // An element of a control array is named with its index: indexOf("Label", 2) looks for
    // "Label(2)"; -1 means a plain name.
    if (index >= 0)
        name += '(' + std::to_string(index) + ')';
    for (std::size_t i = 0; i < m_plan.controls.size(); ++i)
        if (m_plan.controls[i].name == name)
            return i;
    throw std::invalid_argument("no control " + name + " in " + m_plan.name);
}

void RecordingWindow::click(std::string_view control, int index)
{
    // Does nothing once the window was closed.
    if (m_events)
        m_events->clicked(indexOf(control, index));
}

bool RecordingWindow::press(rt::DialogKey key)
{
    return m_events && m_events->dialogKey(key);
}

void RecordingWindow::closeFromFrame()
{
    // The window system takes the window off the screen, then tells the core.
    static_cast<void>(m_inner->close());
    // exchange clears m_events before the call, so no member is touched once the window is gone,
    // and a second closeFromFrame does nothing.
    if (rt::WindowEvents* events = std::exchange(m_events, nullptr))
        events->closedByUser();  // destroys this window
}

std::string RecordingWindow::text(std::string_view control) const
{
    std::string out;
    // Reads the wrapped window directly, so neither an injected fault nor captionsReadAsNoNumber
    // changes what the test sees.
    if (m_inner->caption(indexOf(control), out) < 0)
        throw std::runtime_error("no caption for " + std::string(control));
    return out;
}

bool RecordingWindow::visible(std::string_view control) const
{
    // The last visibility the wrapped window accepted, not a fresh read from it.
    return m_visible.at(indexOf(control));
}

}  // namespace zanfiro::testing
