// SPDX-License-Identifier: MIT
#include "runtime/qt/backend.hpp"

#include "runtime/controlkinds.hpp"
#include "runtime/geometry.hpp"
#include "runtime/qt/accessibility.hpp"
#include "runtime/qt/controls.hpp"
#include "runtime/qt/nodisplay.hpp"
#include "runtime/qt/options.hpp"
#include "runtime/qt/platform.hpp"
#include "runtime/qt/taskbar.hpp"
#include "runtime/qt/text.hpp"
#include "runtime/resources.hpp"
#include "runtime/runtime.hpp"

#include <QAbstractButton>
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
// only inside QDialog, so every form window handles them itself.
class FormWidget final : public QWidget, public RoledWidget {
public:
    FormWidget(const FormDesign& design, WindowEvents& events)
        : m_events(&events), m_dialog(design.border == BorderStyle::FixedDialog)
    {
        Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                | Qt::WindowCloseButtonHint;
        // A fixed dialog stays off the taskbar: a tool window, which some window
        // managers keep off by themselves, and the request in showEvent.
        flags |= design.border == BorderStyle::FixedDialog ? Qt::Tool : Qt::Window;
        setWindowFlags(flags);
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName(fromUtf8(design.name));
        setWindowTitle(fromDesign(design.caption));
        const int w = toWholePixels(design.clientWidth);
        const int h = toWholePixels(design.clientHeight);
        setFixedSize(w, h);
        if (design.left && design.top)
            setGeometry(toWholePixels(*design.left), toWholePixels(*design.top), w, h);
    }

    // After this the window tells the core nothing more: it is being unloaded.
    void detach() noexcept { m_events = nullptr; }
    WindowEvents* events() const noexcept { return m_events; }

    // A screen reader calls a main window a frame and a fixed dialog a dialog.
    QAccessible::Role accessibleRole() const override { return m_dialog ? QAccessible::Dialog : QAccessible::Window; }

    std::vector<QWidget*> controls;  // parallel to the design's controls; children of this
    QPointer<QAbstractButton> defaultButton;
    QPointer<QAbstractButton> cancelButton;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const bool escape = event->key() == Qt::Key_Escape;
        QAbstractButton* target = enter ? defaultButton.data() : escape ? cancelButton.data() : nullptr;
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            if (target && target->isVisible() && target->isEnabled()) {
                target->click();
                return;
            }
        }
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
        : m_design(plan.design), m_widget(new FormWidget(plan.design, events))  // owned by Qt: deletes itself on close
    {
    }

    // Apart from the constructor, so that a failure here still takes the window down.
    void build(const WindowPlan& plan)
    {
        FormWidget* window = m_widget;
        const auto& controls = plan.design.controls;
        window->controls.reserve(controls.size());
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const ControlDesign& c = controls[i];
            QWidget* widget = qtKind(c.kind).create(c, window, [window, i] {
                if (WindowEvents* e = window->events())
                    e->clicked(i);
            });
            window->controls.push_back(widget);
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                if (c.isDefault)
                    window->defaultButton = button;
                if (c.isCancel)
                    window->cancelButton = button;
            }
        }
        for (const std::size_t i : plan.stacking)
            window->controls[i]->raise();
        for (std::size_t k = 1; k < plan.focusOrder.size(); ++k)
            QWidget::setTabOrder(window->controls[plan.focusOrder[k - 1]], window->controls[plan.focusOrder[k]]);
        if (!plan.focusOrder.empty())
            window->controls[plan.focusOrder.front()]->setFocus(Qt::OtherFocusReason);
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
            return controlError(err::ObjectUnloaded);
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
        QWidget* w = widget(control);
        if (!w)
            return controlError(err::ObjectNotSet);
        const QtControlKind& kind = qtKind(m_design.controls[control].kind);
        if (!kind.caption)
            return controlError(err::NotSupported);
        out = toUtf8(kind.caption(w));
        return 0;
    }

    HRESULT setCaption(std::size_t control, std::string_view text) override
    {
        QWidget* w = widget(control);
        if (!w)
            return controlError(err::ObjectNotSet);
        const QtControlKind& kind = qtKind(m_design.controls[control].kind);
        if (!kind.setCaption)
            return controlError(err::NotSupported);
        kind.setCaption(w, fromUtf8(text));
        return 0;
    }

    HRESULT setVisible(std::size_t control, bool visible) override
    {
        QWidget* w = widget(control);
        if (!w)
            return controlError(err::ObjectNotSet);
        w->setVisible(visible);
        return 0;
    }

    void announce(std::string_view text) override { m_announcer.announce(m_widget, fromUtf8(text)); }

private:
    QWidget* widget(std::size_t control) const
    {
        return m_widget && control < m_widget->controls.size() ? m_widget->controls[control] : nullptr;
    }

    const FormDesign& m_design;
    QPointer<FormWidget> m_widget;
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
        // looked up, an eighth of the start-up: here it runs while Qt opens the display.
        std::jthread fontconfigLoad;
        if (display)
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

std::unique_ptr<NativeWindow> QtBackend::createWindow(const WindowPlan& plan, WindowEvents& events)
{
    // Before the first widget, which waits for the session bus (see the
    // constructor): the fonts load in that wait instead of in the first paint.
    // A later window has no such wait to fill, nor has a start offscreen.
    if (std::exchange(m_preloadFonts, false))
        preloadCaptionFonts(plan.design);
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
