// SPDX-License-Identifier: MIT
// The DPI a window is drawn at, and the sizes that follow from it. Windows 10
// (1607 on) gives each monitor its own DPI; older systems have one for all,
// and the functions they lack are looked up, never imported.
#pragma once

#include <windows.h>

namespace rt::win32 {

// The DPI of the primary monitor, the one the system draws at.
unsigned systemDpi();

// The DPI of the monitor the window is on.
unsigned windowDpi(HWND hwnd);

// The frame rectangle around a client rectangle, at a DPI.
void adjustWindowRect(RECT& rect, DWORD style, DWORD exStyle, unsigned dpi);

// A system metric (SM_CXICON, ...) as Windows gives it at a DPI.
int systemMetric(int index, unsigned dpi);

// Logical pixels to device pixels at a DPI.
inline int scaled(int logical, unsigned dpi)
{
    return MulDiv(logical, static_cast<int>(dpi), 96);
}

}  // namespace rt::win32
