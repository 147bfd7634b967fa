#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The Windows releases the program tells apart; None when the running Windows matches none.
enum class WindowsRelease {
    None,
    Windows95,
    Windows95OSR2,
    Windows98,
    Windows98SE,
    WindowsME,
    WindowsNT3,  // 3.1, 3.5 and 3.51 alike
    WindowsNT4,
    Windows2000,
    WindowsXP,
    WindowsXP64,
    WindowsServer2003,
    WindowsServer2003R2,
    WindowsVista,
    WindowsServer2008,
    Windows7,
    WindowsServer2008R2,
    Windows8,
    WindowsServer2012,
    Windows81,
    WindowsServer2012R2,
    Windows10,
    WindowsServer2016,
};

// What Windows says about itself, gathered in one place (windows_facts.h) so that the
// classification below can be run with any facts.
struct WindowsFacts {
    std::uint32_t platformId = 0;  // 1: Windows 95 family, 2: NT family
    // The real version numbers: above 6.1 they come from the workstation service or kernel32.dll,
    // because Windows answers 6.2 to the version query of a program without a compatibility manifest.
    std::uint32_t majorVersion = 0;
    std::uint32_t minorVersion = 0;
    std::wstring servicePack;  // szCSDVersion as Windows gives it, blanks included
    // Asked again at every step that needs it: true only when the extended version query succeeds
    // and reports a workstation.
    std::function<bool()> isWorkstation;
    std::uint32_t kernelVersion = 0;  // Windows 95 family: kernel32.dll product version (high.low); else 0
    bool serverR2 = false;            // SM_SERVERR2
    std::uint16_t nativeArchitecture = 0;  // 0 is x86
    // Below HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion.
    std::wstring productName;  // empty when absent
    std::optional<std::uint32_t> currentMajorVersionNumber;
    std::optional<std::uint32_t> currentMinorVersionNumber;
    std::optional<std::wstring> currentVersion;
};

struct VersionNumber {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    bool operator==(const VersionNumber&) const = default;
};
using VersionSource = std::function<std::optional<VersionNumber>()>;

// The real version numbers from those the version query reported. Above 6.1 the query may be
// answering 6.2 only because the program declares no compatibility with newer releases, so the
// workstation service is asked, then kernel32.dll's product version; the reported numbers stand
// when both fail. At or below 6.1 no source is asked.
VersionNumber CorrectReportedVersion(VersionNumber reported, const VersionSource& workstationService,
                                     const VersionSource& kernelProductVersion);

// Service-pack text without leading and trailing blanks and control characters.
std::wstring TrimServicePack(std::wstring_view text);

WindowsRelease ClassifyWindowsRelease(const WindowsFacts& facts);

// The program's release flags: at most one release is set (the release field) and, independently,
// whether the program runs as a 32-bit process on a 64-bit Windows.
struct WindowsReleaseFlags {
    WindowsRelease release = WindowsRelease::None;
    bool Is64BitWindows = false;
};

// The release name the report header shows. The 64-bit test stands after the Windows 10 row, so
// only 2000, 7, 8 and 10 keep their own name on a 64-bit Windows.
std::wstring WindowsNameFor(const WindowsReleaseFlags& flags);

// NT 3.x and 4.0 and the servers from 2008 on; not 2003, 2003 R2 or XP x64.
bool IsServerRelease(const WindowsReleaseFlags& flags);
