// A form: the object behind one window. The object lives in its default-
// instance slot for the whole run; its window is built from the design on
// load and destroyed on unload, so no state survives between openings.
#pragma once

#include "runtime/design.hpp"

#include <QPointer>

#include <span>
#include <string>
#include <string_view>

class QWidget;

namespace rt {

class Form;
class FormWindow;

enum class Event { Load, Click };

// One event procedure a form declares: the control (or "Form") and event it
// answers, and how to call it on the form.
struct EventBinding {
    std::string_view control;
    int index = -1;
    Event event = Event::Click;
    void (*procedure)(Form&) = nullptr;
};

// Binds a member procedure of form class F without writing a lambda per row.
template <class F, void (F::*Procedure)()>
constexpr EventBinding on(std::string_view control, Event event, int index = -1)
{
    return {control, index, event, [](Form& form) { (static_cast<F&>(form).*Procedure)(); }};
}

inline constexpr std::string_view kFormItself = "Form";

class Form {
public:
    explicit Form(const FormDesign& design);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const FormDesign& design() const noexcept { return m_design; }
    virtual std::span<const EventBinding> events() const = 0;

    bool isLoaded() const noexcept { return !m_window.isNull(); }
    // Builds the window and its controls from the design, then runs Form_Load.
    void load();
    // Loads if needed; shows modeless, without owner, and activates.
    void show();
    // Destroys the window; the object stays.
    void unload();

    // The window while loaded, else null. For the runtime and for tests.
    QWidget* window() const noexcept;
    // A control's widget; loads the form first if needed, as any reference
    // to a control of an unloaded form does. Null if the design has none.
    QWidget* controlWidget(std::string_view name, int index = -1);

    // Runs the procedure bound to (control, event) through the runtime's boundary.
    void dispatch(std::string_view control, int index, Event event);

    // Takes the window down without running anything: for the end of the program.
    void destroyWindow() noexcept;

private:
    friend class FormWindow;
    void windowClosed() noexcept;
    void build(FormWindow& window);

    const FormDesign& m_design;
    QPointer<FormWindow> m_window;
};

// A control of a form, as the event procedures name it: a handle that finds
// the live widget on every call, so it stays valid across unload and reload.
class Control {
public:
    Control(Form& form, std::string_view name, int index = -1) noexcept
        : m_form(&form), m_name(name), m_index(index)
    {
    }

    std::string caption() const;
    void setCaption(std::string_view text) const;
    void setVisible(bool visible) const;

    std::string_view name() const noexcept { return m_name; }
    QWidget* widget() const;

private:
    Form* m_form;
    std::string_view m_name;
    int m_index;
};

}  // namespace rt
