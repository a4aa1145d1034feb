// SPDX-License-Identifier: MIT
// The few calls the runtime needs from a window system. The core decides what
// happens (loading, stacking, focus order, dispatch, errors, fonts, resources,
// geometry, the end of the program); a backend only shows it. One backend is
// linked into the program, each in a folder of its own under runtime/: Qt on
// Linux, Win32 on Windows, the DOM in a web browser.
//
// A backend draws what the core's plan gives it (runtime/plan.hpp) and
// decides nothing of its own: no code page, no font substitution, no choice
// of default button, no error number. Rules every backend keeps:
// - Controls are addressed by their index in the plan's control list; the
//   core has checked the index, the control's kind and the window's state
//   before it calls.
// - Texts cross this interface as UTF-8.
// - Nothing here throws into a window system's event loop: a backend calls
//   back into the core only through WindowEvents, which never throws.
// - Property calls answer with an HRESULT, as control calls do; the core
//   turns a failure into its run-time error.
#pragma once

#include "runtime/commandline.hpp"
#include "runtime/error.hpp"
#include "runtime/plan.hpp"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace rt {

struct ProjectHeader;

// What a backend answers when the window system will not do what was asked;
// the core turns it into its run-time error.
inline constexpr HRESULT kRefusedByWindowSystem = static_cast<HRESULT>(0x80004005u);

enum class DialogKey { Enter, Escape };

// What the window system reports to the core about one window.
class WindowEvents {
public:
    virtual void clicked(std::size_t control) noexcept = 0;
    // Enter or Esc reached the window with no focused button taking it: the
    // core presses the plan's default or cancel control if it is visible and
    // enabled, and answers whether it did.
    virtual bool dialogKey(DialogKey key) noexcept = 0;
    // The user closed the window from its frame; the core unloads the form.
    // The backend must not use the window after this returns.
    virtual void closedByUser() noexcept = 0;

protected:
    ~WindowEvents() = default;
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

    // A Text or Button control's text (Caption::text) as the control holds it.
    virtual HRESULT caption(std::size_t control, std::string& out) const = 0;
    virtual HRESULT setCaption(std::size_t control, const Caption& caption) = 0;
    virtual HRESULT setVisible(std::size_t control, bool visible) = 0;

    // Has a screen reader speak text once, as a notification from this window.
    virtual void announce(std::string_view text) = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Whether the window system has a font family (compared without regard
    // to case): the core picks each control's family from the answers.
    virtual bool hasFontFamily(std::string_view family) const = 0;

    // Builds the window and its controls, hidden, as the plan gives them.
    // Throws RuntimeError when the window system refuses.
    virtual std::unique_ptr<NativeWindow> createWindow(const WindowPlan& plan, WindowEvents& events) = 0;

    virtual void beep() = 0;
    // Shows the user a run-time error. May return before they dismiss it:
    // the program goes on either way.
    virtual void reportError(std::string_view title, std::string_view message) = 0;

    // Whether run() waits in an event loop until finished(). A window system
    // that owns the loop itself (a web page) returns from run() at once and
    // calls the windows' events from its own loop.
    virtual bool runBlocks() const = 0;
    // Runs the event loop; a blocking backend returns the status given to finished().
    virtual int run() = 0;
    // The program has ended with status: every window is already gone.
    virtual void finished(int status) = 0;
};

// What the program knows of the backend it was built with: how to make it,
// and what of the command line its window system reads for itself.
struct Platform {
    std::string_view name;  // "qt", "win32", "web"
    std::span<const PlatformOption> options;
    std::string_view optionsHelp;  // a paragraph for --help; empty if there are no options
    std::unique_ptr<Backend> (*create)(const ProjectHeader& project, int& argc, char** argv) = nullptr;
};

}  // namespace rt
