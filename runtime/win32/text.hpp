// SPDX-License-Identifier: MIT
// Texts cross the backend interface as UTF-8; the W functions of Windows take UTF-16.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace rt::win32 {

// Converts in two calls: the first, without a buffer, returns the UTF-16 length, and the second
// fills a string of exactly that length. Empty input returns at once, because a length of zero
// makes the conversion fail.
inline std::wstring widen(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), n);
    return out;
}

// The same two-call conversion as widen, from UTF-16 to UTF-8.
inline std::string narrow(std::wstring_view utf16)
{
    if (utf16.empty())
        return {};
    const int size = static_cast<int>(utf16.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, out.data(), n, nullptr, nullptr);
    return out;
}

// A window's text, however long.
inline std::wstring windowText(HWND hwnd)
{
    // One unit more than the reported length leaves room for the terminator GetWindowTextW writes;
    // the resize to the count it returns drops that terminator.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace rt::win32
