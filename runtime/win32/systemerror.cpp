// SPDX-License-Identifier: MIT
#include "runtime/win32/systemerror.hpp"

#include "runtime/win32/text.hpp"

namespace rt::win32 {

// The system allocates the buffer; MAX_WIDTH_MASK turns the message's line breaks into spaces.
// Trailing spaces and full stops are trimmed and the code is appended, as in "Access is denied
// (5)"; with no text from the system the result is "errore 5".
std::string systemMessage(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length ? narrow(std::wstring_view(text, length)) : std::string();
    // Frees the buffer that FormatMessageW allocated.
    LocalFree(text);
    while (!message.empty() && (message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message.empty() ? "errore " + std::to_string(code) : message + " (" + std::to_string(code) + ")";
}

RuntimeError creationError(DWORD code)
{
    // A failed CreateWindowEx is reported as OutOfMemory, followed by the system's reason and its
    // code.
    return RuntimeError(err::OutOfMemory,
                        errorDescription(err::OutOfMemory) + " (CreateWindowEx: " + systemMessage(code) + ")");
}

}  // namespace rt::win32
