#pragma once
#include <string>

// The four-part file version ("1.0.12.1") from a file's fixed version information. An empty path
// means the running program's own file. Throws Error when the file has no readable version data.
std::wstring GetFileVersionText(const std::wstring& path);

// The full path of the running program's executable.
std::wstring ProgramFilePath();
