// SPDX-License-Identifier: MIT
// Starting Qt. Without a display, Qt's window-system plugin fails with a
// fatal message, an abort and advice to reinstall; a player should read
// instead that the program needs a graphical session, and why there is none.
#pragma once

#include <memory>

class QApplication;

namespace rt::qt {

// Makes the application from argv, which gives Qt its own options. When the
// platform Qt picks cannot reach its display (none set, or it refuses),
// prints one line on stderr naming the variable or the display and ends
// the program with status 1. Other failures end it as Qt ends it.
std::unique_ptr<QApplication> startApplication(int& argc, char** argv);

}  // namespace rt::qt
