// SPDX-License-Identifier: MIT
#include "runtime/win32/announcer.hpp"

#include "runtime/win32/accessiblelibraries.hpp"

namespace rt::win32 {

namespace {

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

enum NotificationKind { NotificationKind_ActionCompleted = 2 };
enum NotificationProcessing { NotificationProcessing_MostRecent = 3 };

}  // namespace

void Announcer::announce(HWND window, std::wstring_view text)
{
    if (text.empty() || !window)
        return;
    if (!notify(window, text))
        announceInLiveRegion(window, text);
}

bool Announcer::notify(HWND window, std::wstring_view text) const
{
    const Uia& u = uia();
    if (!u.hostProviderFromHwnd || !u.raiseNotificationEvent || !ole().sysAllocString)
        return false;
    IUnknown* provider = nullptr;
    if (FAILED(u.hostProviderFromHwnd(window, &provider)) || !provider)
        return false;
    const ComPtr<IUnknown> owner(provider);
    const Bstr spoken(toBstr(text)), activity(toBstr(m_activity));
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
