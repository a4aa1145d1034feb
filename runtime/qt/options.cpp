// SPDX-License-Identifier: MIT
#include "runtime/qt/options.hpp"

#include "zanfiro/buildinfo.hpp"

#include <array>

namespace rt::qt {

namespace {

using enum OptionValue;

// What QGuiApplication, QApplication and the xcb plugin of Qt 6 take out of
// argv before the program sees it, as their documentation lists them. Options
// of other platforms come as -platform name:option=value and need no row;
// Qt 4's X11 options (-sync, -cmap, -ncols, -fontengine) are gone from Qt 6.
// The manual page describes the rows that say what they do, in this order,
// and names the others; --help names the described ones as its examples.
constexpr std::array kOptions{
    // QGuiApplication
    PlatformOption{"platform", Next, "nome", "il sistema a finestre da usare, per esempio *xcb* o *wayland*."},
    PlatformOption{"platformpluginpath", Next},
    PlatformOption{"platformtheme", Next},
    PlatformOption{"plugin", Next},
    PlatformOption{"qwindowgeometry", Next, "geometria", "posizione della prima finestra, per esempio *+100+50*."},
    PlatformOption{"qwindowicon", Next},
    PlatformOption{"qwindowtitle", Next},
    PlatformOption{"reverse", None, {}, "dispone i controlli da destra a sinistra."},
    PlatformOption{"session", Next},
    PlatformOption{"style", NextOrJoined, "stile", "lo stile dei controlli, per esempio *Fusion*."},
    PlatformOption{"testability", None},
    // On X11 the shorter names of the three -qwindow options.
    PlatformOption{"geometry", Next},
    PlatformOption{"title", Next},
    PlatformOption{"icon", Next},
    // QApplication
    PlatformOption{"stylesheet", NextOrJoined},
    PlatformOption{"widgetcount", None},
    // QCoreApplication, for a QML debugger
    PlatformOption{"qmljsdebugger", NextOrJoined},
    // The xcb (X11) platform plugin
    PlatformOption{"display", Next, "schermo", "lo schermo X11 su cui aprire la finestra."},
    PlatformOption{"name", Next},
    PlatformOption{"visual", Next},
    PlatformOption{"nograb", None},
    PlatformOption{"dograb", None},
};

// The paragraph --help gives them, naming the manual page.
constexpr char kOptionsHelp[] =
    "Accetta anche le opzioni di Qt per il sistema a finestre, per esempio\n"
    "-platform NOME, -display SCHERMO, -qwindowgeometry GEOMETRIA, -style STILE,\n"
    "-reverse. Vedi " ZANFIRO_COMMAND "(6).\n";

}  // namespace

std::span<const PlatformOption> platformOptions()
{
    return kOptions;
}

std::string_view platformOptionsHelp()
{
    return kOptionsHelp;
}

}  // namespace rt::qt
