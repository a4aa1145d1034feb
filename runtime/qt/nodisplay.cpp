// SPDX-License-Identifier: MIT
#include "runtime/qt/nodisplay.hpp"

#include "zanfiro/buildinfo.hpp"

#include <QApplication>
#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace rt::qt {

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

// What Qt said while the application was being made. A message handler is a
// plain function, so it reaches this through a pointer set only meanwhile.
struct Startup {
    QtMessageHandler previous = nullptr;
    std::vector<HeldMessage> held;

    void replay() const
    {
        for (const HeldMessage& m : held) {
            const QMessageLogContext context(nullptr, 0, nullptr, m.category.constData());
            previous(m.type, context, m.text);
        }
    }
};

Startup* g_startup = nullptr;

bool isSet(const char* variable)
{
    return !qEnvironmentVariableIsEmpty(variable);
}

// Why the display is out of reach, from what the plugin said before its
// fatal message; empty when the failure was something else.
std::string displayProblem(const std::vector<HeldMessage>& held)
{
    static const QString kX11 = QStringLiteral("could not connect to display");
    static const QString kWayland = QStringLiteral("Failed to create wl_display");
    for (const HeldMessage& m : held) {
        if (m.text.startsWith(kX11)) {
            const QString display = m.text.mid(kX11.size()).trimmed();
            if (!display.isEmpty())
                return "il display " + display.toStdString() + " rifiuta la connessione";
            return isSet("WAYLAND_DISPLAY") ? "DISPLAY non è impostata"
                                            : "né DISPLAY né WAYLAND_DISPLAY sono impostate";
        }
        if (m.text.startsWith(kWayland)) {
            if (!isSet("WAYLAND_DISPLAY"))
                return "WAYLAND_DISPLAY non è impostata";
            return "il display Wayland " + qEnvironmentVariable("WAYLAND_DISPLAY").toStdString()
                   + " rifiuta la connessione";
        }
    }
    return {};
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    Startup& startup = *g_startup;
    if (type != QtFatalMsg) {
        startup.held.push_back({type, QByteArray(context.category), text});
        return;
    }
    const std::string problem = displayProblem(startup.held);
    if (problem.empty()) {
        startup.replay();
        startup.previous(type, context, text);
        return;  // Qt aborts, as it would have
    }
    std::fprintf(stderr, "%.*s: serve una sessione grafica (%s)\n",
                 static_cast<int>(zanfiro::buildinfo::kCommand.size()), zanfiro::buildinfo::kCommand.data(),
                 problem.c_str());
    std::fflush(stderr);
    // Nothing half-made may run its clean-up: leave at once.
    std::_Exit(1);
}

}  // namespace

std::unique_ptr<QApplication> startApplication(int& argc, char** argv)
{
    Startup startup;
    g_startup = &startup;
    startup.previous = qInstallMessageHandler(&holdMessage);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(startup.previous);
    g_startup = nullptr;
    startup.replay();
    return app;
}

}  // namespace rt::qt
