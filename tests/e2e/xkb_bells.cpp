// SPDX-License-Identifier: MIT
// Counts the bells rung on an X display, however they were rung: prints
// "ready" once it listens, then "bell" for each XkbBellNotify, until killed.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <memory>

int main()
{
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display) {
        std::fputs("xkb_bells: cannot open the display\n", stderr);
        return 2;
    }
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (!XkbQueryExtension(display.get(), &opcode, &eventBase, &errorBase, &major, &minor)) {
        std::fputs("xkb_bells: the display has no XKB\n", stderr);
        return 2;
    }
    XkbSelectEvents(display.get(), XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    // Listening once the server has the selection: no bell after "ready" is missed.
    XSync(display.get(), False);
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display.get(), &event);
        if (event.type == eventBase && reinterpret_cast<XkbEvent*>(&event)->any.xkb_type == XkbBellNotify) {
            std::puts("bell");
            std::fflush(stdout);
        }
    }
}
