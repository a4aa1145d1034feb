// SPDX-License-Identifier: MIT
// One form's top-level window, as its plan gives it: the title, the client
// area's size and place, a fixed dialog owned by the hidden owner (so off the
// taskbar), the program's icons at the window's DPI, and its messages
// dispatched to small handlers. Its controls are made and drawn by
// FormControls, its keys are DialogKeys'.
#pragma once

#include "runtime/backend.hpp"
#include "runtime/win32/announcer.hpp"
#include "runtime/win32/controls.hpp"
#include "runtime/win32/dialogkeys.hpp"
#include "runtime/win32/gdi.hpp"

#include <windows.h>

namespace rt::win32 {

class FormWindow final : public NativeWindow {
public:
    // Makes the window and its controls, hidden. Throws RuntimeError when the
    // system refuses either.
    FormWindow(const WindowPlan& plan, WindowEvents& events, ATOM formClass, HWND owner);
    ~FormWindow() override;
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    // The procedure of the form windows' class.
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    // The form behind a top-level window of that class, or null.
    static FormWindow* fromHandle(HWND hwnd, ATOM formClass);

    // Tab and Shift+Tab in the plan's focus order; true when handled.
    bool handleTab(const MSG& msg) { return m_keys.handleTab(msg); }

    HRESULT show() override;
    bool isShown() const override;
    HRESULT close() override;
    HRESULT caption(std::size_t control, std::string& out) const override;
    HRESULT setCaption(std::size_t control, const Caption& caption) override;
    HRESULT setVisible(std::size_t control, bool visible) override;
    void announce(std::string_view text) override;

private:
    void build();
    void forgetWindow();
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void onCommand(int id, int code);
    void onClose();
    void onDpiChanged(unsigned dpi, const RECT& suggested);
    void setIcons();
    RECT frameAt(unsigned dpi) const;
    void placeWindow();
    void click(std::size_t control);
    void dialogKey(DialogKey key);

    const WindowPlan m_plan;  // the controls' states point into it
    WindowEvents* m_events;
    DialogKeys m_keys;
    FormControls m_controls;
    unsigned m_dpi = 96;
    Icon m_bigIcon, m_smallIcon;  // outlive the window, destroyed in the destructor's body
    HWND m_hwnd = nullptr;
    Announcer m_announcer;
};

}  // namespace rt::win32
