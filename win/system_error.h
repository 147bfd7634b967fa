#pragma once
#include <windows.h>
#include <string>

// The system's text for an error code, without its trailing line end; a fixed text when Windows
// has none for the code.
std::wstring SystemErrorText(DWORD code);

// True when a folder (not a file) exists at the path.
bool DirectoryExists(const std::wstring& path);
// True when a file (not a folder) exists at the path.
bool FileExists(const std::wstring& path);
