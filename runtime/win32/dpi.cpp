// SPDX-License-Identifier: MIT
#include "runtime/win32/dpi.hpp"

#include "runtime/win32/gdi.hpp"
#include "runtime/win32/library.hpp"

namespace rt::win32 {

namespace {

// Looks up a user32 export by name at run time; each caller treats a null result as the system
// lacking it.
template <class Function>
Function user32Function(const char* name)
{
    return libraryFunction<Function>(GetModuleHandleW(L"user32.dll"), name);
}

}  // namespace

unsigned systemDpi()
{
    // Fixed for the process's life: asked of GDI once.
    static const unsigned dpi = [] {
        const ScreenDc screen;
        const int asked = GetDeviceCaps(screen.get(), LOGPIXELSY);
        // A non-positive answer falls back to 96, one device pixel per logical pixel.
        return asked > 0 ? static_cast<unsigned>(asked) : 96u;
    }();
    return dpi;
}

unsigned windowDpi(HWND hwnd)
{
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = user32Function<GetDpiForWindowFn>("GetDpiForWindow");
    // A missing function or a zero answer falls back to the system DPI.
    if (getDpiForWindow)
        if (const UINT dpi = getDpiForWindow(hwnd))
            return dpi;
    return systemDpi();
}

void adjustWindowRect(RECT& rect, DWORD style, DWORD exStyle, unsigned dpi)
{
    using AdjustFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = user32Function<AdjustFn>("AdjustWindowRectExForDpi");
    // Without the per-DPI function, or when it fails, the older call sizes the frame at the system
    // DPI instead.
    if (!adjustForDpi || !adjustForDpi(&rect, style, FALSE, exStyle, dpi))
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

int systemMetric(int index, unsigned dpi)
{
    using MetricsForDpiFn = int(WINAPI*)(int, UINT);
    static const auto metricsForDpi = user32Function<MetricsForDpiFn>("GetSystemMetricsForDpi");
    if (metricsForDpi)
        return metricsForDpi(index, dpi);
    // The older metric is at the system DPI and is rescaled: 32 at 96 becomes MulDiv(32, 144, 96)
    // = 48 at 144.
    return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(systemDpi()));
}

}  // namespace rt::win32
