// SPDX-License-Identifier: MIT
#include "runtime/qt/sound.hpp"

#include <QApplication>
#include <QGuiApplication>
#include <QLibrary>

// Only for the functions' types and the property names: the library itself is
// opened at run time.
#include <canberra.h>

namespace rt::qt {

namespace {

// Qt 6.4's Wayland plugin has no beep of its own, so QApplication::beep() is
// silent there; the X11 plugin rings the X bell, and the test platforms
// (offscreen, minimal) stay quiet on purpose.
bool platformHasNoBell()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

template <typename Function>
Function resolve(QLibrary& library, const char* name)
{
    return reinterpret_cast<Function>(library.resolve(name));
}

}  // namespace

// libcanberra, its functions and one open context.
struct Bell::EventSound {
    EventSound() = default;
    EventSound(const EventSound&) = delete;
    EventSound& operator=(const EventSound&) = delete;
    ~EventSound()
    {
        if (context)
            destroy(context);
    }

    // The library stays loaded after the context goes: its sound drivers are
    // modules of their own, and unloading buys nothing at exit.
    QLibrary library{QStringLiteral("canberra"), 0};
    decltype(&ca_context_destroy) destroy = nullptr;
    decltype(&ca_context_play) play = nullptr;
    ca_context* context = nullptr;

    // Null when the library, its functions or a sound driver are missing, or
    // no sound server answers.
    static std::unique_ptr<EventSound> open();
};

std::unique_ptr<Bell::EventSound> Bell::EventSound::open()
{
    auto sound = std::make_unique<EventSound>();
    if (!sound->library.load())
        return nullptr;
    const auto create = resolve<decltype(&ca_context_create)>(sound->library, "ca_context_create");
    const auto changeProps = resolve<decltype(&ca_context_change_props)>(sound->library, "ca_context_change_props");
    const auto openContext = resolve<decltype(&ca_context_open)>(sound->library, "ca_context_open");
    sound->destroy = resolve<decltype(&ca_context_destroy)>(sound->library, "ca_context_destroy");
    sound->play = resolve<decltype(&ca_context_play)>(sound->library, "ca_context_play");
    if (!create || !changeProps || !openContext || !sound->destroy || !sound->play)
        return nullptr;
    if (create(&sound->context) != CA_SUCCESS)
        return nullptr;
    // The sound server shows, and lets the user set apart, whose sound it is.
    const QByteArray name = QGuiApplication::applicationName().toUtf8();
    const QByteArray id = QGuiApplication::desktopFileName().toUtf8();
    changeProps(sound->context, CA_PROP_APPLICATION_NAME, name.constData(), CA_PROP_APPLICATION_ID,
                id.constData(), static_cast<const char*>(nullptr));
    if (openContext(sound->context) != CA_SUCCESS)
        return nullptr;
    return sound;
}

Bell::Bell() = default;
Bell::~Bell() = default;

void Bell::ring()
{
    if (platformHasNoBell() && playEventSound())
        return;
    QApplication::beep();
}

bool Bell::playEventSound()
{
    if (m_soundFailed)
        return false;
    if (!m_sound) {
        m_sound = EventSound::open();
        if (!m_sound) {
            m_soundFailed = true;
            return false;
        }
    }
    // Starts the sound and returns; id 0, as nothing ever cancels it.
    if (m_sound->play(m_sound->context, 0, CA_PROP_EVENT_ID, "bell", static_cast<const char*>(nullptr))
        == CA_SUCCESS)
        return true;
    m_sound.reset();
    m_soundFailed = true;
    return false;
}

}  // namespace rt::qt
