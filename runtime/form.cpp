// SPDX-License-Identifier: MIT
#include "runtime/form.hpp"

#include "runtime/controlkinds.hpp"
#include "runtime/error.hpp"
#include "runtime/runtime.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace rt {

// The form holds a reference to the design, so the design must outlive it; m_window starts empty,
// so a new form is unloaded.
Form::Form(const FormDesign& design)
    : m_design(design)
{
}

Form::~Form() = default;

// Linear search that must match both name and index, so indexOf("Label1") finds only an entry
// whose index is also -1, not an array member named Label1.
int Form::indexOf(std::string_view name, int index) const noexcept
{
    for (std::size_t i = 0; i < m_design.controls.size(); ++i)
        if (m_design.controls[i].name == name && m_design.controls[i].index == index)
            return static_cast<int>(i);
    return -1;
}

void Form::checkDeclarations() const
{
    const auto refuse = [this](std::string_view what, std::string_view control, std::string_view why) {
        throw std::logic_error("form " + std::string(m_design.name) + ": " + std::string(what) + " "
                               + std::string(control) + " " + std::string(why));
    };
    constexpr std::string_view kMissing = "is not a control of its design";
    // Each control's kind goes through kindInfo before any binding is checked.
    for (const ControlDesign& control : m_design.controls)
        static_cast<void>(kindInfo(control.kind));
    // A binding to the form itself needs no control; any other must name an existing (name, index)
    // pair, and a Click binding must name a kind marked clickable.
    for (const EventBinding& binding : events()) {
        if (binding.control == kFormItself)
            continue;
        const int i = indexOf(binding.control, binding.index);
        if (i < 0)
            refuse("event procedure for", binding.control, kMissing);
        if (binding.event == Event::Click && !kindInfo(m_design.controls[static_cast<std::size_t>(i)].kind).clickable)
            refuse("click procedure for", binding.control, "names a control that cannot be clicked");
    }
    // Control members register themselves in their constructors, so this also catches a member
    // whose name or index is absent from the design.
    for (const Control* control : m_declared)
        if (indexOf(control->name(), control->index()) < 0)
            refuse("member", control->name(), kMissing);
}

void Form::load()
{
    // Loading a loaded form does nothing, so show() and loadedWindow() can call this freely.
    if (isLoaded())
        return;
    Runtime& runtime = Runtime::current();
    if (runtime.isEnding())
        throw ProgramEnd{runtime.endStatus()};  // after the end no window comes back
    // Declarations are checked before anything is built, so a mismatch throws with no window
    // created.
    checkDeclarations();

    Backend& backend = runtime.backend();
    // The plan is kept because setCaption and dialogKey read its per-control widget, font and
    // enabled state while the window lives.
    m_plan = planWindow(m_design, runtime.project(),
                        [&backend](std::string_view family) { return backend.hasFontFamily(family); });
    m_window = backend.createWindow(m_plan, *this);
    if (!m_window)
        throw RuntimeError(err::OutOfMemory);
    // Visibility is rebuilt from the design on every load, so changes from an earlier opening do
    // not carry over.
    m_visible.clear();
    for (const ControlDesign& c : m_design.controls)
        m_visible.push_back(c.visible);
    m_liveChanged = false;
    // Form_Load runs only after the window exists, so its procedure can use controls, and it may
    // unload the form again.
    dispatch(kFormItself, -1, Event::Load);
}

void Form::show()
{
    load();
    if (!isLoaded())
        return;  // Form_Load unloaded it again
    __vbaHresultCheckObj(m_window->show());
}

void Form::unload()
{
    if (!isLoaded())
        return;
    // The window is closed before the pointer is dropped, and the runtime is told only after both.
    __vbaHresultCheckObj(m_window->close());
    m_window.reset();
    Runtime::current().windowClosed();
}

NativeWindow& Form::loadedWindow()
{
    load();
    // Form_Load may have unloaded the form inside load(), leaving no window to return.
    if (!m_window)
        throw RuntimeError(err::ObjectUnloaded);
    return *m_window;
}

void Form::dispatch(std::string_view control, int index, Event event)
{
    // Only the first binding matching control, index and event runs; an event with no binding does
    // nothing.
    for (const EventBinding& binding : events()) {
        if (binding.control == control && binding.index == index && binding.event == event) {
            Runtime::current().invoke([this, &binding] { binding.procedure(*this); });
            return;
        }
    }
}

void Form::announceLiveChanges() noexcept
{
    // The flag is cleared even when no window exists, so a change made before unload is never
    // announced later.
    if (!std::exchange(m_liveChanged, false) || !m_window)
        return;
    std::vector<std::size_t> live;
    for (std::size_t i = 0; i < m_design.controls.size(); ++i)
        if (m_design.controls[i].live && i < m_visible.size() && m_visible[i])
            live.push_back(i);
    // Reading order: by rows from the top, left to right within a row.
    std::stable_sort(live.begin(), live.end(), [this](std::size_t a, std::size_t b) {
        const ControlDesign& ca = m_design.controls[a];
        const ControlDesign& cb = m_design.controls[b];
        return ca.top != cb.top ? ca.top < cb.top : ca.left < cb.left;
    });
    try {
        std::string text;
        for (const std::size_t i : live) {
            std::string caption;
            // Captions that fail to read or are empty are skipped; the rest are joined by single
            // spaces, so "Score:" and "12" give "Score: 12".
            if (m_window->caption(i, caption) < 0 || caption.empty())
                continue;
            if (!text.empty())
                text += ' ';
            text += caption;
        }
        if (!text.empty())
            m_window->announce(text);
    } catch (...) {
        // Only what a screen reader hears is lost.
    }
}

void Form::clicked(std::size_t control) noexcept
{
    // An index outside the design is ignored rather than read.
    if (control >= m_design.controls.size())
        return;
    const ControlDesign& c = m_design.controls[control];
    // An entry from the event loop: dispatch runs the procedure through the
    // runtime's boundary, so nothing escapes.
    dispatch(c.name, c.index, Event::Click);
}

bool Form::dialogKey(DialogKey key) noexcept
{
    // Enter clicks the plan's default control, any other key its cancel control; the key is
    // consumed only when that control exists, is visible and is enabled.
    const std::optional<std::size_t> target = key == DialogKey::Enter ? m_plan.defaultControl : m_plan.cancelControl;
    if (!m_window || !target || *target >= m_visible.size() || !m_visible[*target] || !m_plan.controls[*target].enabled)
        return false;
    clicked(*target);
    return true;
}

void Form::closedByUser() noexcept
{
    // Closing from the frame unloads, just as the global unload does; the
    // window system has already taken the window off the screen.
    Runtime::current().invoke([this] {
        m_window.reset();
        Runtime::current().windowClosed();
    });
}

Control::Control(Form& form, std::string_view name, int index)
    : m_form(&form), m_name(name), m_index(index)
{
    // The form keeps this address and reads it in checkDeclarations, so the Control must stay
    // where it was built.
    form.m_declared.push_back(this);
}

std::size_t Control::slot() const
{
    // The slot is looked up on every call, which keeps the handle valid across unload and reload.
    const int i = m_form->indexOf(m_name, m_index);
    if (i < 0)
        throw RuntimeError(err::ObjectNotSet);
    return static_cast<std::size_t>(i);
}

std::size_t Control::captionSlot() const
{
    const std::size_t i = slot();
    // A kind without a caption raises NotSupported before the window is touched or loaded.
    if (!kindInfo(m_form->design().controls[i].kind).hasCaption)
        throw RuntimeError(err::NotSupported);
    return i;
}

std::string Control::caption() const
{
    const std::size_t i = captionSlot();
    std::string text;
    __vbaHresultCheckObj(m_form->loadedWindow().caption(i, text));
    return text;
}

void Control::setCaption(std::string_view text) const
{
    const std::size_t i = captionSlot();
    NativeWindow& window = m_form->loadedWindow();
    const ControlPlan& plan = m_form->m_plan.controls[i];
    // The plan's widget and font for this slot decide how makeCaption prepares the text.
    __vbaHresultCheckObj(window.setCaption(i, makeCaption(text, plan.widget, plan.font)));
    if (m_form->design().controls[i].live)
        m_form->m_liveChanged = true;
}

void Control::setVisible(bool visible) const
{
    const std::size_t i = slot();
    __vbaHresultCheckObj(m_form->loadedWindow().setVisible(i, visible));
    // m_visible mirrors the window so that announceLiveChanges and dialogKey skip hidden controls.
    if (i < m_form->m_visible.size())
        m_form->m_visible[i] = visible;
    // Only showing a live control marks a change; hiding one is not announced.
    if (visible && m_form->design().controls[i].live)
        m_form->m_liveChanged = true;
}

}  // namespace rt
