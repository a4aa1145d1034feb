// SPDX-License-Identifier: MIT
// Functions of system DLLs looked up by name instead of imported, for what
// older systems (and Wine) may lack: the program starts without them.
#pragma once

#include <windows.h>

namespace rt::win32 {

// The named function of a loaded DLL; null if the DLL or the function is missing.
template <class Function>
Function libraryFunction(HMODULE module, const char* name)
{
    if (!module)
        return nullptr;
    // Through void(*)(), the one function type any other converts to without warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace rt::win32
