// SPDX-License-Identifier: MIT
// A wrapper around a backend (the in-memory one, or the real Qt backend)
// that records what the core asked of it, makes any operation fail on
// demand, and can hand back a caption that reads as no number. Its windows
// act as the player would: a click on a control by name, a close from the frame.
#pragma once

#include "runtime/backend.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zanfiro::testing {

enum class Operation { Create, Show, Close, CaptionRead, CaptionWrite, VisibleWrite };

class RecordingWindow;

class RecordingBackend final : public rt::Backend {
public:
    explicit RecordingBackend(rt::Backend& inner) : m_inner(&inner) {}
    explicit RecordingBackend(std::unique_ptr<rt::Backend> inner) : m_owned(std::move(inner)), m_inner(m_owned.get()) {}
    ~RecordingBackend() override;
    RecordingBackend(const RecordingBackend&) = delete;
    RecordingBackend& operator=(const RecordingBackend&) = delete;

    bool hasFontFamily(std::string_view family) const override { return m_inner->hasFontFamily(family); }
    std::unique_ptr<rt::NativeWindow> createWindow(const rt::WindowPlan& plan, rt::WindowEvents& events) override;
    void beep() override;
    void reportError(std::string_view title, std::string_view message) override;
    bool runBlocks() const override { return m_inner->runBlocks(); }
    int run() override { return m_inner->run(); }
    void finished(int status) override;

    rt::Backend& inner() { return *m_inner; }

    // Makes operation fail with a control error until cleared.
    void failOn(Operation operation, int errorNumber);
    void clearFaults();
    // While set, every caption reads back as text that is no number.
    bool captionsReadAsNoNumber = false;

    // The live window of a form, or null.
    RecordingWindow* window(std::string_view form) const;
    std::vector<RecordingWindow*> windows() const { return m_windows; }

    struct Report {
        std::string title, message;
    };
    int beeps = 0;
    std::vector<Report> reports;
    std::optional<int> finishedStatus;
    std::vector<std::string> log;  // "create Form1", "show frmAbout", "close Form2", "finished 0", ...
    std::vector<std::string> announcements;  // what a screen reader was given to say

private:
    friend class RecordingWindow;
    rt::HRESULT fault(Operation operation) const;

    std::unique_ptr<rt::Backend> m_owned;
    rt::Backend* m_inner;
    std::optional<Operation> m_failing;
    int m_failNumber = 0;
    std::vector<RecordingWindow*> m_windows;
};

class RecordingWindow final : public rt::NativeWindow {
public:
    RecordingWindow(RecordingBackend& backend, const rt::WindowPlan& plan, rt::WindowEvents& events,
                    std::unique_ptr<rt::NativeWindow> inner);
    ~RecordingWindow() override;

    rt::HRESULT show() override;
    bool isShown() const override { return m_inner->isShown(); }
    rt::HRESULT close() override;
    rt::HRESULT caption(std::size_t control, std::string& out) const override;
    rt::HRESULT setCaption(std::size_t control, const rt::Caption& caption) override;
    rt::HRESULT setVisible(std::size_t control, bool visible) override;
    void announce(std::string_view text) override;

    // What the player would do: click a control by name, press Enter or Esc
    // where no button has the focus, close from the frame.
    void click(std::string_view control, int index = -1);
    bool press(rt::DialogKey key);
    void closeFromFrame();

    // What the core asked for: the window's plan.
    const rt::WindowPlan& plan() const { return m_plan; }
    // The caption on screen, and whether the control shows, as last set.
    std::string text(std::string_view control) const;
    bool visible(std::string_view control) const;
private:
    std::size_t indexOf(std::string_view control, int index = -1) const;

    RecordingBackend& m_backend;
    rt::WindowPlan m_plan;
    rt::WindowEvents* m_events;
    std::unique_ptr<rt::NativeWindow> m_inner;
    std::vector<bool> m_visible;
};

}  // namespace zanfiro::testing
