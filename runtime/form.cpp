#include "runtime/form.hpp"

#include "runtime/controls.hpp"
#include "runtime/error.hpp"
#include "runtime/runtime.hpp"
#include "runtime/text.hpp"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace rt {

// The top-level window of a loaded form. Qt gives default and cancel
// buttons only inside QDialog, so every form window handles them itself.
class FormWindow final : public QWidget {
public:
    FormWindow(Form& form, const FormDesign& design)
        : m_form(&form)
    {
        Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                | Qt::WindowCloseButtonHint;
        // A fixed dialog stays off the taskbar; on X11 only tool windows get that hint.
        flags |= design.border == BorderStyle::FixedDialog ? Qt::Tool : Qt::Window;
        setWindowFlags(flags);
        setAttribute(Qt::WA_DeleteOnClose);
        // Every form window counts for Qt's end-of-program rule, tool windows
        // included: the program ends when the last of them closes.
        setAttribute(Qt::WA_QuitOnClose);
        setObjectName(fromStdString(design.name));
        setWindowTitle(fromWindows1252(design.caption));
        const int w = qRound(toPixels(design.clientWidth));
        const int h = qRound(toPixels(design.clientHeight));
        setFixedSize(w, h);
        if (design.left && design.top)
            setGeometry(qRound(toPixels(*design.left)), qRound(toPixels(*design.top)), w, h);
    }

    void detach() noexcept { m_form = nullptr; }

    std::vector<QWidget*> controls;       // parallel to the design's controls
    QAbstractButton* defaultButton = nullptr;
    QAbstractButton* cancelButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const bool escape = event->key() == Qt::Key_Escape;
        QAbstractButton* target = enter ? defaultButton : escape ? cancelButton : nullptr;
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            if (target && target->isVisible() && target->isEnabled()) {
                target->click();
                return;
            }
        }
        QWidget::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        // Closing from the frame unloads, just as the global unload does.
        if (m_form)
            m_form->windowClosed();
        event->accept();
    }

private:
    Form* m_form;
};

Form::Form(const FormDesign& design)
    : m_design(design)
{
}

Form::~Form()
{
    destroyWindow();
}

QWidget* Form::window() const noexcept
{
    return m_window.data();
}

void Form::load()
{
    if (isLoaded())
        return;

    auto* window = new FormWindow(*this, m_design);  // owned by Qt: deletes itself on close
    m_window = window;
    try {
        build(*window);
    } catch (...) {
        destroyWindow();
        throw;
    }
    dispatch(kFormItself, -1, Event::Load);
}

void Form::build(FormWindow& w)
{
    FormWindow* window = &w;
    window->controls.reserve(m_design.controls.size());

    struct Focusable {
        int tabIndex;
        QWidget* widget;
    };
    std::vector<Focusable> focusOrder;

    for (const ControlDesign& control : m_design.controls) {
        QWidget* widget = createControl(control, window);
        window->controls.push_back(widget);
        if (control.tabIndex >= 0)
            focusOrder.push_back({control.tabIndex, widget});
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            if (control.isDefault)
                window->defaultButton = button;
            if (control.isCancel)
                window->cancelButton = button;
            const std::string_view name = control.name;
            const int index = control.index;
            QObject::connect(button, &QAbstractButton::clicked, window, [this, name, index] {
                dispatch(name, index, Event::Click);
            });
        }
    }

    // Stack by layer, keeping the stored order within a layer.
    for (int layer = 0; layer <= controlLayer(ControlKind::CommandButton); ++layer)
        for (std::size_t i = 0; i < m_design.controls.size(); ++i)
            if (controlLayer(m_design.controls[i].kind) == layer)
                window->controls[i]->raise();

    std::stable_sort(focusOrder.begin(), focusOrder.end(),
                     [](const Focusable& a, const Focusable& b) { return a.tabIndex < b.tabIndex; });
    for (std::size_t i = 1; i < focusOrder.size(); ++i)
        QWidget::setTabOrder(focusOrder[i - 1].widget, focusOrder[i].widget);
    if (!focusOrder.empty())
        focusOrder.front().widget->setFocus(Qt::OtherFocusReason);
}

void Form::show()
{
    load();
    if (!isLoaded())
        return;  // Form_Load unloaded it again
    QWidget* w = window();
    const bool wasVisible = w->isVisible();
    w->show();
    if (wasVisible)
        w->raise();  // already open: bring the one window forward
    w->activateWindow();
}

void Form::unload()
{
    if (!isLoaded())
        return;
    QPointer<FormWindow> window = m_window;
    window->detach();
    m_window.clear();
    // close() rather than hide(): Qt's end-of-program rule counts closed
    // windows. Deleted later: the unload may run inside one of its buttons.
    window->close();
}

void Form::windowClosed() noexcept
{
    if (m_window)
        m_window->detach();
    m_window.clear();
}

void Form::destroyWindow() noexcept
{
    if (!m_window)
        return;
    QPointer<FormWindow> window = m_window;
    window->detach();
    m_window.clear();
    window->hide();
    window->deleteLater();
}

QWidget* Form::controlWidget(std::string_view name, int index)
{
    load();
    if (!m_window)
        return nullptr;
    for (std::size_t i = 0; i < m_design.controls.size(); ++i) {
        const ControlDesign& c = m_design.controls[i];
        if (c.name == name && c.index == index)
            return m_window->controls[i];
    }
    return nullptr;
}

void Form::dispatch(std::string_view control, int index, Event event)
{
    for (const EventBinding& binding : events()) {
        if (binding.control == control && binding.index == index && binding.event == event) {
            Runtime::current().invoke([this, &binding] { binding.procedure(*this); });
            return;
        }
    }
}

QWidget* Control::widget() const
{
    QWidget* w = m_form->controlWidget(m_name, m_index);
    if (!w)
        throw RuntimeError(err::ObjectNotSet);
    return w;
}

std::string Control::caption() const
{
    Runtime& runtime = Runtime::current();
    runtime.check(Operation::CaptionRead);
    QString text;
    if (!readCaption(widget(), text))
        throw RuntimeError(err::NotSupported);
    if (runtime.faulted(Operation::Convert))
        return "\x7f";  // test seam: a caption that reads as no number
    return toStdString(text);
}

void Control::setCaption(std::string_view text) const
{
    Runtime::current().check(Operation::CaptionWrite);
    if (!writeCaption(widget(), fromStdString(text)))
        throw RuntimeError(err::NotSupported);
}

void Control::setVisible(bool visible) const
{
    Runtime::current().check(Operation::VisibleWrite);
    widget()->setVisible(visible);
}

}  // namespace rt
