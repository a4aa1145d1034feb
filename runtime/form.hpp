// SPDX-License-Identifier: MIT
// A form: the object behind one window. The object lives in its default-
// instance slot for the whole run; its window is built from the design on
// load and destroyed on unload, so no state survives between openings.
#pragma once

#include "runtime/backend.hpp"
#include "runtime/design.hpp"
#include "runtime/plan.hpp"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Form;
class Control;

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

class Form : private WindowEvents {
public:
    explicit Form(const FormDesign& design);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const FormDesign& design() const noexcept { return m_design; }
    virtual std::span<const EventBinding> events() const = 0;

    bool isLoaded() const noexcept { return m_window != nullptr; }
    bool isShown() const noexcept { return m_window && m_window->isShown(); }
    // Builds the window and its controls from the design, then runs Form_Load.
    // Throws std::logic_error naming the form and control if the form's
    // declarations do not match its design.
    void load();
    // Loads if needed; shows modeless, without owner, and activates.
    void show();
    // Destroys the window; the object stays.
    void unload();

    // The index of a control in the design, or -1.
    int indexOf(std::string_view name, int index = -1) const noexcept;
    // The window, loading the form first if needed, as any reference to a
    // control of an unloaded form does.
    NativeWindow& loadedWindow();

    // Runs the procedure bound to (control, event) through the runtime's boundary.
    void dispatch(std::string_view control, int index, Event event);

    // Takes the window down without running anything: for the end of the program.
    void destroyWindow() noexcept { m_window.reset(); }

    // After a procedure: if it wrote to a live control or showed one, a screen
    // reader hears every live control on screen, in reading order.
    void announceLiveChanges() noexcept;

private:
    friend class Control;
    void clicked(std::size_t control) noexcept override;
    bool dialogKey(DialogKey key) noexcept override;
    void closedByUser() noexcept override;
    void checkDeclarations() const;

    const FormDesign& m_design;
    WindowPlan m_plan;  // what the loaded window was built from
    std::unique_ptr<NativeWindow> m_window;
    std::vector<const Control*> m_declared;  // the Control members, registered as they are built
    std::vector<bool> m_visible;  // each control's visibility while loaded
    bool m_liveChanged = false;
};

// A control of a form, as the event procedures name it: a handle that finds
// the live window on every call, so it stays valid across unload and reload.
class Control {
public:
    Control(Form& form, std::string_view name, int index = -1);
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    std::string caption() const;
    void setCaption(std::string_view text) const;
    void setVisible(bool visible) const;

    std::string_view name() const noexcept { return m_name; }
    int index() const noexcept { return m_index; }

private:
    std::size_t slot() const;
    // The slot of a control that has a caption; else the error for a property it lacks.
    std::size_t captionSlot() const;

    Form* m_form;
    std::string_view m_name;
    int m_index;
};

}  // namespace rt
