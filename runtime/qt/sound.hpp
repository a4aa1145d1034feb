// SPDX-License-Identifier: MIT
// The beep. On X11 it is the X bell, which follows the user's bell settings and
// becomes the desktop's alert sound. Wayland has no bell, so there it is the
// sound theme's "bell" event, played through libcanberra as GNOME and Xfce play
// their event sounds. The library is loaded on the first beep, never at start-up,
// and not linked: without it, or without a sound server, the beep is the
// platform's own, silently.
#pragma once

#include <memory>

namespace rt::qt {

class Bell {
public:
    Bell();
    ~Bell();
    Bell(const Bell&) = delete;
    Bell& operator=(const Bell&) = delete;

    // One sound, never waited for: the event sound plays on the library's own thread.
    void ring();

private:
    struct EventSound;
    bool playEventSound();

    std::unique_ptr<EventSound> m_sound;  // open once the first beep needed it
    bool m_soundFailed = false;            // tried once and failed: not tried again
};

}  // namespace rt::qt
