// SPDX-License-Identifier: MIT
#include "support/memorybackend.hpp"

#include "runtime/text.hpp"

namespace zanfiro::testing {

std::unique_ptr<rt::NativeWindow> MemoryBackend::createWindow(const rt::WindowPlan& plan, rt::WindowEvents& events)
{
    return std::make_unique<MemoryWindow>(plan, events);
}

int MemoryBackend::run()
{
    ran = true;
    if (!m_blocking)
        return 0;
    for (std::size_t i = 0; i < script.size() && finishedWith.empty(); ++i)
        script[i]();
    return finishedWith.empty() ? -1 : finishedWith.back();  // -1: the script ran out first
}

MemoryWindow::MemoryWindow(const rt::WindowPlan& plan, rt::WindowEvents&)
{
    for (const rt::ControlDesign& c : plan.design.controls)
        m_captions.push_back(rt::windows1252ToUtf8(c.caption));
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

rt::HRESULT MemoryWindow::caption(std::size_t control, std::string& out) const
{
    if (control >= m_captions.size())
        return rt::controlError(rt::err::ObjectNotSet);
    out = m_captions[control];
    return 0;
}

rt::HRESULT MemoryWindow::setCaption(std::size_t control, std::string_view text)
{
    if (control >= m_captions.size())
        return rt::controlError(rt::err::ObjectNotSet);
    m_captions[control] = text;
    return 0;
}

rt::HRESULT MemoryWindow::setVisible(std::size_t control, bool)
{
    return control < m_captions.size() ? 0 : rt::controlError(rt::err::ObjectNotSet);
}

}  // namespace zanfiro::testing
