// SPDX-License-Identifier: MIT
#include "runtime/win32/accessibleobject.hpp"

#include "runtime/win32/accessiblelibraries.hpp"
#include "runtime/win32/text.hpp"

#include <memory>
#include <utility>

namespace rt::win32 {

namespace {

// Static text named apart from its text says the text as its value.
bool hasValue(const AccessibleFacts& facts)
{
    // True only for static text that the facts also name. Such a control then answers with that
    // name and gives its window text as the value, e.g. named "First digit" and showing "7", it
    // reads as name "First digit" and value "7". Unnamed static text keeps the system's answers.
    return facts.role == Role::StaticText && !facts.name.empty();
}

// Only a VARIANT that points at the object itself gets the facts' answers; every child id goes on
// to the system object.
bool isSelf(const VARIANT& child)
{
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// Maps the facts' role onto the Active Accessibility role constants. A value outside the
// enumerators falls out of the switch and reads as the client role.
long systemRole(Role role)
{
    switch (role) {
    case Role::Window: return ROLE_SYSTEM_WINDOW;
    case Role::Dialog: return ROLE_SYSTEM_DIALOG;
    case Role::PushButton: return ROLE_SYSTEM_PUSHBUTTON;
    case Role::StaticText: return ROLE_SYSTEM_STATICTEXT;
    case Role::Graphic: return ROLE_SYSTEM_GRAPHIC;
    case Role::Separator: return ROLE_SYSTEM_SEPARATOR;
    }
    return ROLE_SYSTEM_CLIENT;
}

// The system's accessible object for a window, with the facts' name, role
// and value in place of its own; everything else (place, state, parent,
// navigation) is the system's.
class FactsAccessible final : public IAccessible, public IOleWindow {
public:
    // Takes over the single reference in standard, which is released with this object, and keeps
    // its own copy of the facts, so it does not depend on the control's annotation once handed
    // out.
    FactsAccessible(ComPtr<IAccessible> standard, HWND window, AccessibleFacts facts)
        : m_standard(std::move(standard)), m_window(window), m_facts(std::move(facts))
    {
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        // IUnknown and IDispatch both resolve to the IAccessible base, so identity checks see one
        // pointer; IOleWindow is a second base at another address and needs its own cast.
        if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(IDispatch)) ||
            IsEqualIID(iid, __uuidof(IAccessible)))
            *out = static_cast<IAccessible*>(this);
        else if (IsEqualIID(iid, __uuidof(IOleWindow)))
            *out = static_cast<IOleWindow*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        // Every successful answer adds a reference that the caller must release.
        AddRef();
        return S_OK;
    }
    // Interlocked, so concurrent AddRef and Release calls cannot lose a count.
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&m_references);
        if (left == 0) {
            // Deleted through unique_ptr because the destructor is private and only
            // std::default_delete is a friend, so nothing else can delete the object directly.
            const std::unique_ptr<FactsAccessible> last(this);  // the last reference takes the object with it
        }
        // Only the local count is read after deletion, never a member.
        return static_cast<ULONG>(left);
    }

    // IDispatch: screen readers call through the table, not by name.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        // Reports no type information, and the other IDispatch methods refuse, so callers use the
        // vtable.
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        // An empty name means the facts add none, and the system's answer stands.
        if (!isSelf(child) || m_facts.name.empty())
            return m_standard->get_accName(child, name);
        if (!name)
            return E_POINTER;
        *name = toBstr(m_facts.name);
        // toBstr gives null both when SysAllocString could not be loaded and when memory runs out;
        // both cases report E_OUTOFMEMORY.
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        // Only named static text reports its window text as value; every other role keeps the
        // system's value.
        if (!isSelf(child) || !hasValue(m_facts))
            return m_standard->get_accValue(child, value);
        if (!value)
            return E_POINTER;
        *value = toBstr(windowText(m_window));
        // Read afresh on each call, so the value follows the text changes that valueChanged
        // signals.
        return *value ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        if (!isSelf(child))
            return m_standard->get_accRole(child, role);
        if (!role)
            return E_POINTER;
        role->vt = VT_I4;
        // The facts' role is always given for the object itself, even when the name is empty,
        // unlike get_accName.
        role->lVal = systemRole(m_facts.role);
        return S_OK;
    }

    // From here on each call passes straight through, so location, state, focus and navigation
    // stay the system's and track the window as it moves.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return m_standard->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return m_standard->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override
    {
        return m_standard->get_accChild(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* out) override
    {
        return m_standard->get_accDescription(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* out) override
    {
        return m_standard->get_accState(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* out) override { return m_standard->get_accHelp(child, out); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override
    {
        return m_standard->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* out) override
    {
        return m_standard->get_accKeyboardShortcut(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* out) override { return m_standard->get_accFocus(out); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* out) override { return m_standard->get_accSelection(out); }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* out) override
    {
        return m_standard->get_accDefaultAction(child, out);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return m_standard->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override
    {
        return m_standard->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* out) override
    {
        return m_standard->accNavigate(direction, start, out);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* out) override
    {
        return m_standard->accHitTest(x, y, out);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        return m_standard->accDoDefaultAction(child);
    }
    // Screen readers cannot change the name or value.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

    // IOleWindow: which window the object stands for.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* out) override
    {
        if (!out)
            return E_POINTER;
        *out = m_window;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

private:
    ~FactsAccessible() = default;
    friend struct std::default_delete<FactsAccessible>;

    // Starts at one for the creator's reference, which accessibleObject holds in its ComPtr.
    LONG m_references = 1;
    ComPtr<IAccessible> m_standard;
    HWND m_window;
    AccessibleFacts m_facts;
};

// What an annotated control answers, kept with the control until it is destroyed.
struct Annotation {
    WNDPROC original;
    AccessibleFacts facts;
};

// Subclass procedure for annotated controls: it answers WM_GETOBJECT from the facts and passes
// everything to the procedure saved in the annotation.
LRESULT CALLBACK annotatedProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    const auto* annotation = reinterpret_cast<const Annotation*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Userdata is null once WM_NCDESTROY has cleared it; any later message goes to DefWindowProcW.
    if (!annotation)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // Copied out first because WM_NCDESTROY frees the annotation before the final CallWindowProcW
    // needs the procedure.
    const WNDPROC original = annotation->original;
    if (message == WM_GETOBJECT) {
        // A zero answer (another object id, missing libraries, failure) lets the control's own
        // procedure answer instead.
        if (const LRESULT served = accessibleObject(hwnd, annotation->facts, wParam, lParam))
            return served;
    } else if (message == WM_NCDESTROY) {
        // Restores the procedure and clears the userdata before freeing, so no later message
        // reaches the freed annotation.
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        // Freed when this block ends, before the original procedure sees WM_NCDESTROY.
        const std::unique_ptr<const Annotation> owned(annotation);
    }
    return CallWindowProcW(original, hwnd, message, wParam, lParam);
}

}  // namespace

// Callable from any window procedure that handles WM_GETOBJECT with its own facts; 0 means no
// answer and the caller should defer.
LRESULT accessibleObject(HWND window, const AccessibleFacts& facts, WPARAM wParam, LPARAM lParam) noexcept
{
    // The object id comes as a DWORD in lParam; OBJID_CLIENT is negative.
    if (static_cast<LONG>(static_cast<DWORD>(lParam)) != OBJID_CLIENT)
        return 0;
    // Loading libraries or copying the facts may throw. The function is noexcept and runs inside a
    // window procedure, so any exception becomes 0.
    try {
        const Ole& o = ole();
        if (!o.hasAccessibility())
            return 0;
        IAccessible* standard = nullptr;
        if (FAILED(o.createStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                               reinterpret_cast<void**>(&standard))) ||
            !standard)
            return 0;
        // The ComPtr drops the creator's reference on return. LresultFromObject takes its own,
        // which keeps the object alive while the screen reader uses it.
        const ComPtr<IAccessible> answer(
            std::make_unique<FactsAccessible>(ComPtr<IAccessible>(standard), window, facts).release());
        const LRESULT result = o.lresultFromObject(__uuidof(IAccessible), wParam, answer.get());
        // A negative result is a COM error; 0 hands the message back to the caller.
        return result > 0 ? result : 0;
    } catch (...) {
        return 0;
    }
}

// The facts are kept in the control's GWLP_USERDATA: the system's control
// classes leave that to the program, and unlike a window property it is read
// without a trip to the window server (Wine's among them).
void annotateControl(HWND control, AccessibleFacts facts)
{
    if (!control)
        return;
    auto annotation = std::make_unique<Annotation>(Annotation{nullptr, std::move(facts)});
    annotation->original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_WNDPROC));
    // Nothing is subclassed when the control has no procedure or its userdata is already set,
    // whether by an earlier annotation or by other code. The unique_ptr then frees the new
    // annotation, so annotating twice keeps the first facts.
    if (!annotation->original || GetWindowLongPtrW(control, GWLP_USERDATA))
        return;
    // The userdata is set before the procedure is swapped, so annotatedProcedure never runs on
    // this control without its annotation.
    SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(annotation.release()));
    // The control owns its annotation now, until WM_NCDESTROY.
    SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&annotatedProcedure));
}

void valueChanged(HWND control)
{
    // The procedure is checked first, since userdata on a control not subclassed here is not an
    // Annotation.
    if (!control || reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_WNDPROC)) != &annotatedProcedure)
        return;
    const auto* annotation = reinterpret_cast<const Annotation*>(GetWindowLongPtrW(control, GWLP_USERDATA));
    // Only controls that report their text as value raise the event; others have no value for it
    // to describe.
    if (annotation && hasValue(annotation->facts))
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, control, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace rt::win32
