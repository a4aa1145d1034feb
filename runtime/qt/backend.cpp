// SPDX-License-Identifier: MIT
#include "runtime/qt/backend.hpp"

#include "runtime/qt/accessibility.hpp"
#include "runtime/qt/controls.hpp"
#include "runtime/qt/fonts.hpp"
#include "runtime/qt/nodisplay.hpp"
#include "runtime/qt/options.hpp"
#include "runtime/qt/platform.hpp"
#include "runtime/qt/taskbar.hpp"
#include "runtime/qt/text.hpp"
#include "runtime/resources.hpp"
#include "runtime/runtime.hpp"

#include <QApplication>
#include <QByteArray>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QShowEvent>
#include <QWidget>

#include <sched.h>

#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#ifdef ZANFIRO_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#ifdef ZANFIRO_HAVE_DBUS
#include <QDBusConnection>
#endif

namespace rt::qt {

namespace {

// A square icon stored as raw RGBA rows. Any image decoder would make Qt
// load all its image plugins first, a tenth of the program's start-up.
QImage readRawIcon(std::string_view name)
{
    const std::span<const std::uint8_t> bytes = resource(name);
    const auto side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(bytes.size()) / 4.0)));
    if (side <= 0 || side > 256 || std::size_t{4} * static_cast<std::size_t>(side) * static_cast<std::size_t>(side) != bytes.size())
        return {};
    // Rows of 4 * side bytes need no padding; copy() detaches from the resource.
    return QImage(bytes.data(), side, side, QImage::Format_RGBA8888).copy();
}

// The CPUs this process may run on (its affinity, as taskset or a container
// sets it), not the machine's.
[[maybe_unused]] int usableCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

// Whether a Qt platform plugin draws on a display (X11 or Wayland), not
// offscreen or elsewhere.
bool isDisplayPlatform(const QByteArray& name)
{
    return name == "xcb" || name.startsWith("wayland");
}

// Whether the running application draws on a display, as Qt picked.
bool onWindowSystem()
{
    return isDisplayPlatform(QGuiApplication::platformName().toLatin1());
}

// The top-level widget of a loaded form. Qt gives default and cancel buttons
// only inside QDialog, so every form window hands Enter and Esc to the core.
class FormWidget final : public QWidget, public RoledWidget {
public:
    FormWidget(const WindowPlan& plan, WindowEvents& events)
        : RoledWidget(plan.role), m_events(&events), m_dialog(plan.role == Role::Dialog)
    {
        Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                | Qt::WindowCloseButtonHint;
        // A fixed dialog stays off the taskbar: a tool window, which some window
        // managers keep off by themselves, and the request in showEvent.
        flags |= m_dialog ? Qt::Tool : Qt::Window;
        setWindowFlags(flags);
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName(fromUtf8(plan.name));
        setWindowTitle(fromUtf8(plan.title));
        setFixedSize(plan.clientWidth, plan.clientHeight);
        if (plan.origin)
            setGeometry(plan.origin->x, plan.origin->y, plan.clientWidth, plan.clientHeight);
    }

    // After this the window tells the core nothing more: it is being unloaded.
    void detach() noexcept { m_events = nullptr; }
    WindowEvents* events() const noexcept { return m_events; }

    std::vector<QWidget*> controls;  // parallel to the plan's controls; children of this

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Here only when no focused button took the key.
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const bool escape = event->key() == Qt::Key_Escape;
        const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
        if ((enter || escape) && plain && m_events
            && m_events->dialogKey(enter ? DialogKey::Enter : DialogKey::Escape))
            return;
        QWidget::keyPressEvent(event);
    }

    void showEvent(QShowEvent* event) override
    {
        // Qt's Tool flag alone leaves it to the window manager.
        if (m_dialog)
            requestSkipTaskbar(this);
        QWidget::showEvent(event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        if (WindowEvents* events = m_events) {
            m_events = nullptr;
            events->closedByUser();  // destroys our QtWindow; we are deleted later
        }
    }

private:
    WindowEvents* m_events;
    bool m_dialog;
};

class QtWindow final : public NativeWindow {
public:
    QtWindow(const WindowPlan& plan, WindowEvents& events)
        : m_widget(new FormWidget(plan, events))  // owned by Qt: deletes itself on close
    {
    }

    // Apart from the constructor, so that a failure here still takes the window down.
    void build(const WindowPlan& plan)
    {
        FormWidget* window = m_widget;
        window->controls.reserve(plan.controls.size());
        for (std::size_t i = 0; i < plan.controls.size(); ++i) {
            const ControlPlan& c = plan.controls[i];
            m_kinds.push_back(&qtWidget(c.widget));
            window->controls.push_back(m_kinds.back()->create(c, window, [window, i] {
                if (WindowEvents* e = window->events())
                    e->clicked(i);
            }));
        }
        if (plan.defaultControl)
            makeDefaultButton(window->controls[*plan.defaultControl]);
        for (const std::size_t i : plan.stacking)
            window->controls[i]->raise();
        for (std::size_t k = 1; k < plan.focusOrder.size(); ++k)
            QWidget::setTabOrder(window->controls[plan.focusOrder[k - 1]], window->controls[plan.focusOrder[k]]);
        // Shown again, Qt gives the focus back to the control that had it.
        if (plan.firstFocus)
            window->controls[*plan.firstFocus]->setFocus(Qt::OtherFocusReason);
    }

    ~QtWindow() override
    {
        if (!m_widget)
            return;
        m_widget->detach();
        m_widget->hide();
        // Later: the window may be going away inside one of its own buttons.
        m_widget->deleteLater();
    }

    HRESULT show() override
    {
        if (!m_widget)
            return kRefusedByWindowSystem;
        const bool wasVisible = m_widget->isVisible();
        m_widget->show();
        if (wasVisible)
            m_widget->raise();  // already open: bring the one window forward
        m_widget->activateWindow();
        return 0;
    }

    bool isShown() const override { return m_widget && m_widget->isVisible(); }

    HRESULT close() override
    {
        if (!m_widget)
            return 0;
        m_widget->detach();
        m_widget->close();
        return 0;
    }

    HRESULT caption(std::size_t control, std::string& out) const override
    {
        if (!m_widget)
            return kRefusedByWindowSystem;
        out = toUtf8(m_kinds[control]->caption(m_widget->controls[control]));
        return 0;
    }

    HRESULT setCaption(std::size_t control, const Caption& caption) override
    {
        if (!m_widget)
            return kRefusedByWindowSystem;
        m_kinds[control]->setCaption(m_widget->controls[control], caption);
        return 0;
    }

    HRESULT setVisible(std::size_t control, bool visible) override
    {
        if (!m_widget)
            return kRefusedByWindowSystem;
        m_widget->controls[control]->setVisible(visible);
        return 0;
    }

    void announce(std::string_view text) override { m_announcer.announce(m_widget, fromUtf8(text)); }

private:
    QPointer<FormWidget> m_widget;  // gone only once the window system has closed it
    std::vector<const QtWidgetKind*> m_kinds;  // each control's row
    Announcer m_announcer;
};

}  // namespace

bool opensWindowSystem(int argc, char** argv)
{
    QByteArray name = qgetenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-platform" || arg == "--platform")
            name = argv[++i];
    }
    if (name.isEmpty())
        return true;
    // A list such as "wayland;xcb" is tried in order; each may carry ":options".
    return isDisplayPlatform(name.split(';').first().split(':').first());
}

QtBackend::QtBackend(const ProjectHeader& project, int& argc, char** argv)
{
    if (!QCoreApplication::instance()) {
        // Both helpers below only pay where a display is opened; offscreen
        // (the tests) they would only add threads.
        [[maybe_unused]] const bool display = opensWindowSystem(argc, argv);
#ifdef ZANFIRO_HAVE_FONTCONFIG
        // Fontconfig parses its configuration files the first time a font is
        // looked up, an eighth of the start-up: here it runs while Qt opens the
        // display. With one CPU to run on the thread only queues behind Qt.
        std::jthread fontconfigLoad;
        if (display && usableCpus() > 1)
            fontconfigLoad = std::jthread([] { FcInit(); });
#endif
        m_app = startApplication(argc, argv);
#ifdef ZANFIRO_HAVE_DBUS
        // Qt's screen-reader bridge connects to the session bus at the first
        // widget and waits for it, long where a bus has to be launched first;
        // connecting here, the first window's fonts load during that wait.
        if (onWindowSystem())
            m_sessionBusConnect = std::jthread([] { QDBusConnection::sessionBus(); });
#endif
    }
    m_preloadFonts = onWindowSystem();
    QApplication::setApplicationName(fromUtf8(project.title));
    QApplication::setDesktopFileName(fromUtf8(project.desktopId));
    // The core ends the program when its last window closes, tool windows included.
    QApplication::setQuitOnLastWindowClosed(false);
    installAccessibleRoles();
    if (!project.iconImages.empty()) {
        QIcon icon;
        for (const std::string_view image : project.iconImages)
            icon.addPixmap(QPixmap::fromImage(readRawIcon(image)));
        QApplication::setWindowIcon(icon);
    }
}

QtBackend::~QtBackend() = default;

bool QtBackend::hasFontFamily(std::string_view family) const
{
    if (m_families.isEmpty())
        m_families = installedFamilies();
    return hasFamily(m_families, family);
}

std::unique_ptr<NativeWindow> QtBackend::createWindow(const WindowPlan& plan, WindowEvents& events)
{
    // Before the first widget, which waits for the session bus (see the
    // constructor): the fonts load in that wait instead of in the first paint.
    // A later window has no such wait to fill, nor has a start offscreen.
    if (std::exchange(m_preloadFonts, false))
        preloadCaptionFonts(plan);
    auto window = std::make_unique<QtWindow>(plan, events);
    window->build(plan);
    return window;
}

void QtBackend::beep()
{
    m_bell.ring();
}

void QtBackend::reportError(std::string_view title, std::string_view message)
{
    QMessageBox box(QMessageBox::Critical, fromUtf8(title), fromUtf8(message), QMessageBox::Ok);
    box.exec();
}

bool QtBackend::runBlocks() const
{
    return true;
}

int QtBackend::run()
{
    return QApplication::exec();
}

void QtBackend::finished(int status)
{
    QCoreApplication::exit(status);
}

namespace {

std::unique_ptr<Backend> createBackend(const ProjectHeader& project, int& argc, char** argv)
{
    return std::make_unique<QtBackend>(project, argc, argv);
}

}  // namespace

const Platform& platform()
{
    static const Platform qt{"qt", platformOptions(), platformOptionsHelp(), &createBackend};
    return qt;
}

}  // namespace rt::qt
