#include "sysinfo/windows_facts.h"

#include <windows.h>
#include <lm.h>

#include <optional>
#include <string>
#include <vector>

#include "sysinfo/file_version.h"
#include "win/system_library.h"
#include "win/unique_handle.h"

namespace {

bool QueryVersionEx(OSVERSIONINFOEXW& info)
{
    info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    return ::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)) != FALSE;
}

bool IsWorkstationNow()
{
    OSVERSIONINFOEXW info;
    return QueryVersionEx(info) && info.wProductType == VER_NT_WORKSTATION;
}

// The workstation service is not subject to the compatibility shim that makes the version query
// answer 6.2 (Windows 8.1 and 10 report their own numbers there; Wine 8 answers 6.2 here too).
std::optional<VersionNumber> WorkstationServiceVersion()
{
    using GetInfoFn = NET_API_STATUS(WINAPI*)(LPWSTR, DWORD, LPBYTE*);
    using FreeFn = NET_API_STATUS(WINAPI*)(LPVOID);
    static const auto getInfo = SystemProc<GetInfoFn>(L"netapi32.dll", "NetWkstaGetInfo");
    static const auto freeBuffer = SystemProc<FreeFn>(L"netapi32.dll", "NetApiBufferFree");
    if (!getInfo || !freeBuffer)
        return std::nullopt;
    BYTE* buffer = nullptr;
    if (getInfo(nullptr, 100, &buffer) != NERR_Success || !buffer)
        return std::nullopt;
    const auto* info = reinterpret_cast<const WKSTA_INFO_100*>(buffer);
    const VersionNumber version{info->wki100_ver_major, info->wki100_ver_minor};
    freeBuffer(buffer);
    return version;
}

std::optional<VersionNumber> KernelProductVersion()
{
    auto kernel = SystemFileFixedInfo(L"kernel32.dll");
    if (!kernel)
        return std::nullopt;
    return VersionNumber{HIWORD(kernel->dwProductVersionMS), LOWORD(kernel->dwProductVersionMS)};
}

std::uint16_t NativeArchitecture()
{
    using GetNativeFn = void(WINAPI*)(SYSTEM_INFO*);
    SYSTEM_INFO info = {};
    // Not exported before Windows XP.
    auto getNative = reinterpret_cast<GetNativeFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetNativeSystemInfo")));
    if (getNative)
        getNative(&info);
    else
        ::GetSystemInfo(&info);
    return info.wProcessorArchitecture;
}

std::optional<std::wstring> ReadString(HKEY key, const wchar_t* name)
{
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::nullopt;
    // One more unit than asked for, as the stored value need not end with a null.
    std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
    DWORD bytes = size;
    if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(data.data());
}

std::optional<std::uint32_t> ReadNumber(HKEY key, const wchar_t* name)
{
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(value))
        return std::nullopt;
    return value;
}

void ReadRegistryFacts(WindowsFacts& facts)
{
    const wchar_t* path = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    // The program is a 32-bit process: on a 64-bit Windows its plain view of this key is the
    // WOW6432Node copy, which an in-place upgrade can leave stale (an old ProductName, values of the
    // new release missing). The 64-bit view holds what the system itself uses. Windows 2000 knows no
    // WOW64 flags, so the plain view is the fallback.
    UniqueRegKey key;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ | KEY_WOW64_64KEY, key.put()) != ERROR_SUCCESS &&
        ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return;
    facts.productName = ReadString(key.get(), L"ProductName").value_or(L"");
    facts.currentMajorVersionNumber = ReadNumber(key.get(), L"CurrentMajorVersionNumber");
    facts.currentMinorVersionNumber = ReadNumber(key.get(), L"CurrentMinorVersionNumber");
    facts.currentVersion = ReadString(key.get(), L"CurrentVersion");
}

}  // namespace

WindowsFacts GatherWindowsFacts()
{
    WindowsFacts facts;

    OSVERSIONINFOW plain = {};
    plain.dwOSVersionInfoSize = sizeof(plain);
    if (::GetVersionExW(&plain)) {
        facts.platformId = plain.dwPlatformId;
        facts.majorVersion = plain.dwMajorVersion;
        facts.minorVersion = plain.dwMinorVersion;
        facts.servicePack = plain.szCSDVersion;
    }
    // Windows 95 and NT 4.0 before SP6 reject the extended form; their plain numbers are the same.
    OSVERSIONINFOEXW extended;
    if (QueryVersionEx(extended)) {
        facts.majorVersion = extended.dwMajorVersion;
        facts.minorVersion = extended.dwMinorVersion;
    }
    const VersionNumber real = CorrectReportedVersion({facts.majorVersion, facts.minorVersion},
                                                      WorkstationServiceVersion, KernelProductVersion);
    facts.majorVersion = real.major;
    facts.minorVersion = real.minor;
    facts.isWorkstation = IsWorkstationNow;

    if (facts.platformId == VER_PLATFORM_WIN32_WINDOWS) {
        if (auto kernel = SystemFileFixedInfo(L"kernel32.dll"))
            facts.kernelVersion = kernel->dwProductVersionMS;
    }
    facts.serverR2 = ::GetSystemMetrics(SM_SERVERR2) != 0;
    facts.nativeArchitecture = NativeArchitecture();
    ReadRegistryFacts(facts);
    return facts;
}
