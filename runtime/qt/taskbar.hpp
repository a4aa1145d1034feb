// SPDX-License-Identifier: MIT
// Keeping a window off the taskbar. Qt has no flag for it; window managers
// differ in what they do for a tool window on their own (xfwm4 keeps it off,
// openbox lists it).
#pragma once

class QWidget;

namespace rt::qt {

// Asks for the window to be kept off the taskbar and pager lists. Call from
// its show event, once Qt has created the native window and before it maps
// it. Does nothing on platforms other than X11.
void requestSkipTaskbar(QWidget* window);

}  // namespace rt::qt
