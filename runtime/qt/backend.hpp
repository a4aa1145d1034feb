// SPDX-License-Identifier: MIT
// The Linux backend: Qt Widgets.
//
// [X] Windows: fixed size from the plan, system menu and close box, no
//     minimise or maximise; a fixed dialog kept off the taskbar (asked for on
//     X11, whatever the window manager); placed where the plan says, else
//     by the window manager
// [X] Controls: labels (border, alignment, colour, font, wrapping), buttons,
//     an image box drawing the metafile at device resolution, a picture box
//     showing an icon, lines, small capitals drawn from the plan's runs
// [X] Keys: Tab order, Enter and Esc handed to the core where no focused
//     button takes them, access keys, Enter and Space on the focused button
// [X] Run-time errors in a message box; the beep as the X bell, or on
//     Wayland as the sound theme's bell event (runtime/qt/sound.hpp)
// [X] HiDPI: every size in logical pixels, pictures drawn for the device
// [X] Screen readers: the plan's roles and names, a label's caption as its
//     text, announcements as notifications
// [X] Started without a reachable display: one line and status 1, not Qt's abort
#pragma once

#include "runtime/backend.hpp"
#include "runtime/qt/sound.hpp"

#include <QStringList>

#include <memory>
#include <string_view>
#include <thread>

class QApplication;

namespace rt::qt {

// Whether Qt, started with argv, will open a display (xcb or wayland) rather
// than run offscreen or on another platform: told beforehand as Qt picks, by
// the last -platform argument, else QT_QPA_PLATFORM, else the session, which
// is one or the other.
bool opensWindowSystem(int argc, char** argv);

class QtBackend final : public Backend {
public:
    // Uses the running QApplication if there is one (tests make their own),
    // else starts one with argv, which takes Qt's own options from it.
    QtBackend(const ProjectHeader& project, int& argc, char** argv);
    ~QtBackend() override;

    bool hasFontFamily(std::string_view family) const override;
    std::unique_ptr<NativeWindow> createWindow(const WindowPlan& plan, WindowEvents& events) override;
    void beep() override;
    void reportError(std::string_view title, std::string_view message) override;
    bool runBlocks() const override;
    int run() override;
    void finished(int status) override;

private:
    std::unique_ptr<QApplication> m_app;
    std::jthread m_sessionBusConnect;  // ends before the application does
    Bell m_bell;
    bool m_preloadFonts = false;  // until the first window is made
    mutable QStringList m_families;  // asked for at the first font
};

}  // namespace rt::qt
