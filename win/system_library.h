#pragma once
#include <windows.h>

// Loads a system DLL from the system folder only, never from the program's folder or the current
// folder (the program is meant to run from Downloads, where a planted DLL may sit beside it).
// The module stays loaded for the rest of the process. Returns null when it cannot be loaded.
HMODULE LoadSystemLibrary(const wchar_t* name);

// The address of an export of a system DLL loaded as above, or null when the DLL or the export is
// missing (older Windows releases lack some functions).
template <typename Fn>
Fn SystemProc(const wchar_t* dll, const char* name)
{
    HMODULE module = LoadSystemLibrary(dll);
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
}

// Restricts the DLL search of the whole process to the system folder where Windows supports it.
void RestrictDllSearchToSystemFolder();
