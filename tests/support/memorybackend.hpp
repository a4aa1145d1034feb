// SPDX-License-Identifier: MIT
// A window system in memory: windows keep their captions and visibility in
// plain members, so the core runs without any display. The event loop is a
// script of actions, played until the program ends; a backend that does not
// block leaves them to the test, as a web page leaves them to the browser.
#pragma once

#include "runtime/backend.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zanfiro::testing {

class MemoryWindow;

class MemoryBackend final : public rt::Backend {
public:
    explicit MemoryBackend(bool blocking = true) : m_blocking(blocking) {}

    // The families a test says are installed; none by default.
    bool hasFontFamily(std::string_view family) const override;
    std::unique_ptr<rt::NativeWindow> createWindow(const rt::WindowPlan& plan, rt::WindowEvents& events) override;
    void beep() override { ++beeps; }
    void reportError(std::string_view, std::string_view message) override { reports.emplace_back(message); }
    bool runBlocks() const override { return m_blocking; }
    // Blocking: plays the script until the program ends, then returns its status.
    int run() override;
    void finished(int status) override { finishedWith.push_back(status); }

    std::vector<std::string> families;
    rt::Caption lastCaption;  // the last caption any window was given
    std::vector<std::function<void()>> script;  // what the user does, in order
    int beeps = 0;
    std::vector<std::string> reports;
    std::vector<int> finishedWith;  // one entry per end of the program
    bool ran = false;

private:
    bool m_blocking;
};

class MemoryWindow final : public rt::NativeWindow {
public:
    MemoryWindow(MemoryBackend& backend, const rt::WindowPlan& plan);

    rt::HRESULT show() override;
    bool isShown() const override { return m_shown; }
    rt::HRESULT close() override;
    rt::HRESULT caption(std::size_t control, std::string& out) const override;
    rt::HRESULT setCaption(std::size_t control, const rt::Caption& caption) override;
    rt::HRESULT setVisible(std::size_t control, bool visible) override;
    void announce(std::string_view) override {}

private:
    MemoryBackend& m_backend;
    std::vector<std::string> m_captions;
    bool m_shown = false;
};

}  // namespace zanfiro::testing
