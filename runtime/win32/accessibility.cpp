// SPDX-License-Identifier: MIT
#include "runtime/win32/accessibility.hpp"

#include "runtime/win32/library.hpp"

#include <ole2.h>
#include <oleacc.h>

#include <memory>
#include <utility>

namespace rt::win32 {

namespace {

// A system DLL, from the system folder only.
HMODULE loadSystemLibrary(const wchar_t* name)
{
    HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Systems before the search flags (Windows 7 without its update) refuse them.
    if (!module && GetLastError() == ERROR_INVALID_PARAMETER)
        module = LoadLibraryW(name);
    return module;
}

// The functions of COM and Active Accessibility this file uses, loaded the
// first time a screen reader asks for anything and kept for the program's life.
struct Ole {
    decltype(&CreateStdAccessibleObject) createStdAccessibleObject = nullptr;
    decltype(&LresultFromObject) lresultFromObject = nullptr;
    decltype(&CoCreateInstance) coCreateInstance = nullptr;
    decltype(&SysAllocString) sysAllocString = nullptr;
    decltype(&SysFreeString) sysFreeString = nullptr;
    decltype(&VariantCopy) variantCopy = nullptr;

    bool hasAccessibility() const { return createStdAccessibleObject && lresultFromObject && sysAllocString; }
};

const Ole& ole()
{
    static const Ole loaded = [] {
        Ole o;
        const HMODULE ole32 = loadSystemLibrary(L"ole32.dll");
        // Marshalling an object to a screen reader needs COM on this thread,
        // for the rest of the program.
        if (const auto initialize = libraryFunction<decltype(&CoInitializeEx)>(ole32, "CoInitializeEx"))
            initialize(nullptr, COINIT_APARTMENTTHREADED);
        o.coCreateInstance = libraryFunction<decltype(&CoCreateInstance)>(ole32, "CoCreateInstance");
        const HMODULE oleaut32 = loadSystemLibrary(L"oleaut32.dll");
        o.sysAllocString = libraryFunction<decltype(&SysAllocString)>(oleaut32, "SysAllocString");
        o.sysFreeString = libraryFunction<decltype(&SysFreeString)>(oleaut32, "SysFreeString");
        o.variantCopy = libraryFunction<decltype(&VariantCopy)>(oleaut32, "VariantCopy");
        const HMODULE oleacc = loadSystemLibrary(L"oleacc.dll");
        o.createStdAccessibleObject =
            libraryFunction<decltype(&CreateStdAccessibleObject)>(oleacc, "CreateStdAccessibleObject");
        o.lresultFromObject = libraryFunction<decltype(&LresultFromObject)>(oleacc, "LresultFromObject");
        return o;
    }();
    return loaded;
}

struct ComRelease {
    void operator()(IUnknown* object) const noexcept { object->Release(); }
};
template <class Interface>
using ComPtr = std::unique_ptr<Interface, ComRelease>;

// A string for a screen reader, which frees it; null when out of memory.
BSTR toBstr(std::wstring_view text)
{
    const std::wstring copy(text);
    return ole().sysAllocString(copy.c_str());
}

bool isSelf(const VARIANT& child)
{
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// A control as the system's own accessible object presents it, but with the
// name the design gives, the role of what it shows, and, for text, that text
// as its value: "Prima cifra", static text, "7".
class NamedAccessible final : public IAccessible, public IOleWindow {
public:
    NamedAccessible(ComPtr<IAccessible> standard, HWND control, std::wstring name, AccessibleRole role)
        : m_standard(std::move(standard)), m_control(control), m_name(std::move(name)), m_role(role)
    {
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(IDispatch)) ||
            IsEqualIID(iid, __uuidof(IAccessible)))
            *out = static_cast<IAccessible*>(this);
        else if (IsEqualIID(iid, __uuidof(IOleWindow)))
            *out = static_cast<IOleWindow*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&m_references);
        if (left == 0) {
            const std::unique_ptr<NamedAccessible> last(this);  // the last reference takes the object with it
        }
        return static_cast<ULONG>(left);
    }

    // IDispatch: screen readers call through the table, not by name.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

    // IAccessible: name, value and role of the control itself are ours; the
    // rest (place, state, parent, navigation) is the system's.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        if (!isSelf(child))
            return m_standard->get_accName(child, name);
        if (!name)
            return E_POINTER;
        *name = toBstr(m_name);
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        if (!isSelf(child) || m_role != AccessibleRole::StaticText)
            return m_standard->get_accValue(child, value);
        if (!value)
            return E_POINTER;
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(m_control)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(m_control, text.data(), static_cast<int>(text.size()))));
        *value = toBstr(text);
        return *value ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        if (!isSelf(child))
            return m_standard->get_accRole(child, role);
        if (!role)
            return E_POINTER;
        role->vt = VT_I4;
        role->lVal = m_role == AccessibleRole::Graphic ? ROLE_SYSTEM_GRAPHIC : ROLE_SYSTEM_STATICTEXT;
        return S_OK;
    }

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
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

    // IOleWindow: which window the object stands for.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* out) override
    {
        if (!out)
            return E_POINTER;
        *out = m_control;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

private:
    ~NamedAccessible() = default;
    friend struct std::default_delete<NamedAccessible>;

    LONG m_references = 1;
    ComPtr<IAccessible> m_standard;
    HWND m_control;
    std::wstring m_name;
    AccessibleRole m_role;
};

// What a named control answers, kept with the control until it is destroyed.
struct Annotation {
    WNDPROC original;
    std::wstring name;
    AccessibleRole role;
};

// The answer to WM_GETOBJECT for the control's client object; 0 leaves the
// question to the control's own procedure.
LRESULT serve(HWND control, const Annotation& annotation, WPARAM wParam) noexcept
{
    try {
        const Ole& o = ole();
        if (!o.hasAccessibility())
            return 0;
        IAccessible* standard = nullptr;
        if (FAILED(o.createStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible),
                                               reinterpret_cast<void**>(&standard))) ||
            !standard)
            return 0;
        const ComPtr<IAccessible> named(
            std::make_unique<NamedAccessible>(ComPtr<IAccessible>(standard), control, annotation.name, annotation.role)
                .release());
        const LRESULT result = o.lresultFromObject(__uuidof(IAccessible), wParam, named.get());
        return result > 0 ? result : 0;
    } catch (...) {
        return 0;
    }
}

LRESULT CALLBACK annotatedProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    const auto* annotation = reinterpret_cast<const Annotation*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!annotation)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    const WNDPROC original = annotation->original;
    // The object id comes as a DWORD in lParam; OBJID_CLIENT is negative.
    if (message == WM_GETOBJECT && static_cast<LONG>(static_cast<DWORD>(lParam)) == OBJID_CLIENT) {
        if (const LRESULT served = serve(hwnd, *annotation, wParam))
            return served;
    } else if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        const std::unique_ptr<const Annotation> owned(annotation);
    }
    return CallWindowProcW(original, hwnd, message, wParam, lParam);
}

// The annotation of a control, kept in its GWLP_USERDATA: the system's
// control classes leave that to the program, and unlike a window property
// it is read without a trip to the window server (Wine's among them).
const Annotation* annotationOf(HWND control)
{
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_WNDPROC)) != &annotatedProcedure)
        return nullptr;
    return reinterpret_cast<const Annotation*>(GetWindowLongPtrW(control, GWLP_USERDATA));
}

// Annotates an element as a polite live region through the system's dynamic
// annotation, which turns its live-region events into speech. Systems
// without it (Wine among them) ignore this.
void markPoliteLiveRegion(HWND hwnd)
{
    static constexpr CLSID kAccPropServices{0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
    static constexpr IID kIAccPropServices{0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
    static constexpr GUID kLiveSettingProperty{
        0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
    constexpr LONG kPolite = 1;
    const Ole& o = ole();
    IAccPropServices* services = nullptr;
    if (!o.coCreateInstance || FAILED(o.coCreateInstance(kAccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                                         kIAccPropServices, reinterpret_cast<void**>(&services))) ||
        !services)
        return;
    const ComPtr<IAccPropServices> owner(services);
    VARIANT live{};
    live.vt = VT_I4;
    live.lVal = kPolite;
    services->SetHwndProp(hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, kLiveSettingProperty, live);
}

// UI Automation's notification, looked up by name: Windows 10 1709 added it.
enum NotificationKind { NotificationKind_ActionCompleted = 2 };
enum NotificationProcessing { NotificationProcessing_MostRecent = 3 };
using UiaHostProviderFromHwndFn = HRESULT(WINAPI*)(HWND, IUnknown**);
using UiaRaiseNotificationEventFn = HRESULT(WINAPI*)(IUnknown*, int kind, int processing, BSTR text, BSTR activity);

struct Uia {
    UiaHostProviderFromHwndFn hostProviderFromHwnd = nullptr;
    UiaRaiseNotificationEventFn raiseNotificationEvent = nullptr;
};

const Uia& uia()
{
    static const Uia loaded = [] {
        Uia u;
        const HMODULE core = loadSystemLibrary(L"uiautomationcore.dll");
        u.hostProviderFromHwnd = libraryFunction<UiaHostProviderFromHwndFn>(core, "UiaHostProviderFromHwnd");
        u.raiseNotificationEvent = libraryFunction<UiaRaiseNotificationEventFn>(core, "UiaRaiseNotificationEvent");
        return u;
    }();
    return loaded;
}

struct BstrFree {
    void operator()(BSTR text) const noexcept { ole().sysFreeString(text); }
};
using Bstr = std::unique_ptr<OLECHAR, BstrFree>;

}  // namespace

void nameControl(HWND control, std::wstring name, AccessibleRole role)
{
    if (!control)
        return;
    auto annotation = std::make_unique<Annotation>(Annotation{nullptr, std::move(name), role});
    annotation->original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_WNDPROC));
    if (!annotation->original || GetWindowLongPtrW(control, GWLP_USERDATA))
        return;
    SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(annotation.release()));
    // The control owns its annotation now, until WM_NCDESTROY.
    SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&annotatedProcedure));
}

void valueChanged(HWND control)
{
    if (control && annotationOf(control))
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, control, OBJID_CLIENT, CHILDID_SELF);
}

void Announcer::announce(HWND window, std::wstring_view text)
{
    if (text.empty() || !window)
        return;
    if (!notify(window, text))
        announceInLiveRegion(window, text);
}

bool Announcer::notify(HWND window, std::wstring_view text)
{
    const Uia& u = uia();
    if (!u.hostProviderFromHwnd || !u.raiseNotificationEvent || !ole().sysAllocString)
        return false;
    IUnknown* provider = nullptr;
    if (FAILED(u.hostProviderFromHwnd(window, &provider)) || !provider)
        return false;
    const ComPtr<IUnknown> owner(provider);
    const Bstr spoken(toBstr(text)), activity(toBstr(L"Zanfiro.announcement"));
    if (!spoken || !activity)
        return false;
    // The most recent only: a quick second spin makes the first one's news stale.
    return SUCCEEDED(u.raiseNotificationEvent(provider, NotificationKind_ActionCompleted,
                                              NotificationProcessing_MostRecent, spoken.get(), activity.get()));
}

void Announcer::announceInLiveRegion(HWND window, std::wstring_view text)
{
    if (!m_liveRegion || GetParent(m_liveRegion) != window) {
        // Shown but of no size: out of sight, yet not invisible to a screen reader.
        m_liveRegion = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_NOPREFIX, 0, 0, 0, 0, window,
                                       nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!m_liveRegion)
            return;
        SetWindowPos(m_liveRegion, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        markPoliteLiveRegion(m_liveRegion);
    }
    const std::wstring copy(text);
    SetWindowTextW(m_liveRegion, copy.c_str());
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, m_liveRegion, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace rt::win32
