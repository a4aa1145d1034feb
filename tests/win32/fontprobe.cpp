// SPDX-License-Identifier: MIT
// A hook that wininfo (tests/e2e/wininfo.cpp) sets on the program's thread,
// so that a control's font is read where its handle means something: GDI
// handles of another process do not read back. On the registered message
// "wininfo.fontprobe", sent to a control with wininfo's window in wParam, it
// sends that window the control's LOGFONTW in a WM_COPYDATA.
#include <windows.h>

extern "C" __declspec(dllexport) LRESULT CALLBACK fontProbe(int code, WPARAM wParam, LPARAM lParam)
{
    static const UINT probe = RegisterWindowMessageW(L"wininfo.fontprobe");
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent && sent->message == probe) {
        LOGFONTW font{};
        const auto handle = reinterpret_cast<HFONT>(SendMessageW(sent->hwnd, WM_GETFONT, 0, 0));
        if (handle && GetObjectW(handle, sizeof font, &font)) {
            COPYDATASTRUCT data{1, sizeof font, &font};
            SendMessageW(reinterpret_cast<HWND>(sent->wParam), WM_COPYDATA, reinterpret_cast<WPARAM>(sent->hwnd),
                         reinterpret_cast<LPARAM>(&data));
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
