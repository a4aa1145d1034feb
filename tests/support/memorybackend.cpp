// SPDX-License-Identifier: MIT
#include "support/memorybackend.hpp"

#include <algorithm>

namespace zanfiro::testing {

bool MemoryBackend::hasFontFamily(std::string_view family) const
{
    return std::find(families.begin(), families.end(), family) != families.end();
}

// The events are ignored, so memory windows never report clicks or closes.
std::unique_ptr<rt::NativeWindow> MemoryBackend::createWindow(const rt::WindowPlan& plan, rt::WindowEvents&)
{
    return std::make_unique<MemoryWindow>(*this, plan);
}

// A backend that does not block returns 0 at once and leaves the script to the test; a blocking
// one plays the steps in order and stops as soon as finished has been called.
int MemoryBackend::run()
{
    ran = true;
    if (!m_blocking)
        return 0;
    for (std::size_t i = 0; i < script.size() && finishedWith.empty(); ++i)
        script[i]();
    return finishedWith.empty() ? -1 : finishedWith.back();  // -1: the script ran out first
}

// Only the captions are kept; visibility is accepted but never stored.
MemoryWindow::MemoryWindow(MemoryBackend& backend, const rt::WindowPlan& plan)
    : m_backend(backend)
{
    for (const rt::ControlPlan& c : plan.controls)
        m_captions.push_back(c.caption.text);
}

rt::HRESULT MemoryWindow::show()
{
    m_shown = true;
    return 0;
}

rt::HRESULT MemoryWindow::close()
{
    m_shown = false;
    return 0;
}

// An index past the last control gives an ObjectNotSet control error instead of throwing.
rt::HRESULT MemoryWindow::caption(std::size_t control, std::string& out) const
{
    if (control >= m_captions.size())
        return rt::controlError(rt::err::ObjectNotSet);
    out = m_captions[control];
    return 0;
}

rt::HRESULT MemoryWindow::setCaption(std::size_t control, const rt::Caption& caption)
{
    if (control >= m_captions.size())
        return rt::controlError(rt::err::ObjectNotSet);
    m_captions[control] = caption.text;
    m_backend.lastCaption = caption;
    return 0;
}

// Only the index is checked; the visibility value is discarded.
rt::HRESULT MemoryWindow::setVisible(std::size_t control, bool)
{
    return control < m_captions.size() ? 0 : rt::controlError(rt::err::ObjectNotSet);
}

}  // namespace zanfiro::testing
