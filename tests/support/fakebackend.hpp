// SPDX-License-Identifier: MIT
// A backend for tests. Alone it keeps every window in memory, so the core
// runs without a window system; around a real backend it passes everything
// on. Either way it records what the core asked for, makes any operation fail
// on demand, and can hand back a caption that reads as no number.
#pragma once

#include "runtime/backend.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zanfiro::testing {

enum class Operation { Create, Show, Close, CaptionRead, CaptionWrite, VisibleWrite };

class FakeWindow;

class FakeBackend final : public rt::Backend {
public:
    // inner: the real backend to pass everything on to, or null for memory only.
    explicit FakeBackend(rt::Backend* inner = nullptr) : m_inner(inner) {}
    ~FakeBackend() override;
    FakeBackend(const FakeBackend&) = delete;
    FakeBackend& operator=(const FakeBackend&) = delete;

    std::unique_ptr<rt::NativeWindow> createWindow(const rt::WindowSpec& spec, rt::WindowEvents& events) override;
    void beep() override;
    void reportError(std::string_view title, std::string_view message) override;
    int run() override;
    void quit(int status) override;

    // Makes operation fail with a control error until cleared.
    void failOn(Operation operation, int errorNumber);
    void clearFaults();
    // While set, every caption reads back as text that is no number.
    bool captionsReadAsNoNumber = false;

    // The live window of a form, or null.
    FakeWindow* window(std::string_view form) const;
    std::vector<FakeWindow*> windows() const { return m_windows; }

    struct Report {
        std::string title, message;
    };
    int beeps = 0;
    std::vector<Report> reports;
    std::optional<int> quitStatus;
    std::vector<std::string> log;  // "create Form1", "show frmAbout", "close Form2", "quit 0", ...
    std::vector<std::string> announcements;  // what a screen reader was given to say

private:
    friend class FakeWindow;
    rt::HRESULT fault(Operation operation) const;

    rt::Backend* m_inner;
    std::optional<Operation> m_failing;
    int m_failNumber = 0;
    std::vector<FakeWindow*> m_windows;
};

class FakeWindow final : public rt::NativeWindow {
public:
    FakeWindow(FakeBackend& backend, const rt::WindowSpec& spec, rt::WindowEvents& events,
               std::unique_ptr<rt::NativeWindow> inner);
    ~FakeWindow() override;

    rt::HRESULT show() override;
    bool isShown() const override;
    rt::HRESULT close() override;
    rt::HRESULT caption(std::size_t control, std::string& out) const override;
    rt::HRESULT setCaption(std::size_t control, std::string_view text) override;
    rt::HRESULT setVisible(std::size_t control, bool visible) override;
    void announce(std::string_view text) override;

    // What the player would do: click a control by name, close from the frame.
    void click(std::string_view control, int index = -1);
    void closeFromFrame();

    const rt::FormDesign& design() const { return m_design; }
    std::string text(std::string_view control) const;  // the caption on screen
    bool visible(std::string_view control) const;
    std::vector<std::size_t> stacking;
    std::vector<std::size_t> focusOrder;

private:
    std::size_t indexOf(std::string_view control, int index = -1) const;

    FakeBackend& m_backend;
    const rt::FormDesign& m_design;
    rt::WindowEvents* m_events;
    std::unique_ptr<rt::NativeWindow> m_inner;
    std::vector<std::string> m_captions;
    std::vector<bool> m_visible;
    bool m_shown = false;
};

}  // namespace zanfiro::testing
