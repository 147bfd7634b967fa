#pragma once
#include <windows.h>

#include <optional>

// The fixed version information (VS_FIXEDFILEINFO) of a DLL in the system folder, such as
// kernel32.dll; nothing when the file or its version data cannot be read.
std::optional<VS_FIXEDFILEINFO> SystemFileFixedInfo(const wchar_t* name);
