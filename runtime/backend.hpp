// SPDX-License-Identifier: MIT
// The few calls the runtime needs from a window system. The core decides what
// happens (loading, stacking, focus order, dispatch, errors, the end of the
// program); a backend only shows it. One backend is linked into the program:
// Qt on Linux (runtime/qt/), Win32 on Windows (runtime/win32/).
//
// Rules every backend keeps:
// - Controls are addressed by their index in the design's control list.
// - Texts cross this interface as UTF-8.
// - Nothing here throws into a window system's event loop: a backend calls
//   back into the core only through WindowEvents, which never throws.
// - Property calls answer with an HRESULT, as control calls do; the core
//   turns a failure into its run-time error.
#pragma once

#include "runtime/commandline.hpp"
#include "runtime/design.hpp"
#include "runtime/error.hpp"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace rt {

struct ProjectHeader;

// What the window system reports to the core about one window.
class WindowEvents {
public:
    virtual void clicked(std::size_t control) noexcept = 0;
    // The user closed the window from its frame; the core unloads the form.
    // The backend must not use the window after this returns.
    virtual void closedByUser() noexcept = 0;

protected:
    ~WindowEvents() = default;
};

// Everything a backend needs to build one window, decided by the core.
struct WindowSpec {
    const FormDesign& design;
    std::span<const std::size_t> stacking;    // control indices, bottom first
    std::span<const std::size_t> focusOrder;  // control indices, first focus first
};

// One top-level window and its controls. Destroying it takes the window down
// at once, without calling back.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;

    // Shows the window if hidden, brings it forward and activates it.
    virtual HRESULT show() = 0;
    virtual bool isShown() const = 0;
    // Takes the window off the screen before it is destroyed, for an unload.
    virtual HRESULT close() = 0;

    virtual HRESULT caption(std::size_t control, std::string& out) const = 0;
    virtual HRESULT setCaption(std::size_t control, std::string_view text) = 0;
    virtual HRESULT setVisible(std::size_t control, bool visible) = 0;

    // Has a screen reader speak text once, as a notification from this window.
    virtual void announce(std::string_view text) = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Builds the window and its controls, hidden. Throws RuntimeError when the
    // window system refuses, std::invalid_argument for a control kind it cannot show.
    virtual std::unique_ptr<NativeWindow> createWindow(const WindowSpec& spec, WindowEvents& events) = 0;

    virtual void beep() = 0;
    // Tells the user about a run-time error; returns once they have seen it.
    virtual void reportError(std::string_view title, std::string_view message) = 0;

    // Runs the event loop until quit(); returns the status given to quit().
    virtual int run() = 0;
    virtual void quit(int status) = 0;
};

// The backend this program was built with; defined by that backend.
std::unique_ptr<Backend> createPlatformBackend(const ProjectHeader& project, int& argc, char** argv);
// The command-line options that backend's window system reads for itself.
std::span<const PlatformOption> platformOptions();

}  // namespace rt
