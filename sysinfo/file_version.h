#pragma once
#include <windows.h>

#include <optional>
#include <string>

// The four-part file version ("1.0.12.1") from a file's fixed version information. An empty path
// means the running program's own file. Throws Error when the file has no readable version data.
std::wstring GetFileVersionText(const std::wstring& path);

// The full path of the running program's executable.
std::wstring ProgramFilePath();

// The fixed version information of a file; nothing when the file has no readable version data.
std::optional<VS_FIXEDFILEINFO> ReadFixedFileInfo(const std::wstring& path);

// The fixed version information of a DLL in the system folder, such as kernel32.dll.
std::optional<VS_FIXEDFILEINFO> SystemFileFixedInfo(const wchar_t* name);
