// SPDX-License-Identifier: MIT
// The browser backend: each window an element of the page, built by the page
// from its plan (one JSON object), controls as DOM elements (real buttons),
// the banknotes on a canvas, the beep through Web Audio, announcements
// through a live region. The page owns the event loop, so run() returns at
// once and the page calls the windows' events.
//
// [X] Windows: title bar with caption and close box, placed at the plan's
//     origin or cascaded, brought forward on a click, moved by their title
//     bars; first shown, the focus on the plan's firstFocus, shown or
//     activated again, back on the control that had it
// [X] Controls: texts, buttons, the metafile on a canvas at the device pixel
//     ratio (drawn again when the zoom changes), the icon, lines; each at the
//     plan's pixels with its caption, font, colour, role and name
// [X] Keys: Space, Tab and Shift+Tab in the plan's focus order, Enter and
//     Esc to the core (WindowEvents::dialogKey), Alt and the plan's access
//     key, F6 or Ctrl+F6 to the next window
// [X] Fonts: the Linux build's faces, shipped as subsets with the page (the
//     list in CMakeLists.txt gives the page's @font-face rules, its line
//     metrics and the families hasFontFamily answers); texts inked where the
//     Linux build inks them
// [X] Sound: one Web Audio beep; silent where the page has no audio
// [X] Screen readers: non-modal dialogs named by their titles, texts as
//     static text (label elements), live region
// [X] Errors: an in-page message box; the end: a line offering to start again
// [ ] Window icons in the title bars (the page's favicon shows it instead)
#pragma once

#include "runtime/backend.hpp"

#include <map>
#include <memory>

namespace rt::web {

class WebWindow;

class WebBackend final : public Backend {
public:
    WebBackend();
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    // The backend the page's events go to; null before the start and after the program's memory is released.
    static WebBackend* current() noexcept;
    WebWindow* window(int id) const noexcept;
    void forget(int id) noexcept;

    bool hasFontFamily(std::string_view family) const override;
    std::unique_ptr<NativeWindow> createWindow(const WindowPlan& plan, WindowEvents& events) override;
    void beep() override;
    void reportError(std::string_view title, std::string_view message) override;
    bool runBlocks() const override;
    int run() override;
    void finished(int status) override;

private:
    std::map<int, WebWindow*> m_windows;
    int m_nextId = 1;
};

}  // namespace rt::web
