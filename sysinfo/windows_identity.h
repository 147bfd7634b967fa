#pragma once
#include <cstdint>
#include <string>

#include "sysinfo/windows_release.h"

// Classifies the running Windows and fills the release flags and version numbers; the first call
// settles them for the rest of the process, later calls change nothing.
void InitialiseWindowsRelease();

// All false until InitialiseWindowsRelease has run.
const WindowsReleaseFlags& GetWindowsReleaseFlags();

struct WindowsVersionNumbers {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
};
// The real version numbers of the running Windows (see WindowsFacts), settled at start-up.
WindowsVersionNumbers GetWindowsVersionNumbers();

std::wstring GetWindowsName();
bool IsServerWindows();

// The display name of the system's default language (not the user's), asked anew at each call.
std::wstring GetWindowsLanguageName();
