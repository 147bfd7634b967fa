/*
 * Turns WindowsFacts into one WindowsRelease. It first splits by platform id and then decides by
 * the version numbers, the service pack text, the kernel version, the product type and registry
 * values. It also maps a release and the 64-bit flag to a report name, and tells which releases
 * count as server. CorrectReportedVersion replaces a reported version above 6.1 with one from two
 * sources tried in order.
 */
#include "sysinfo/windows_release.h"

namespace {

// By product type: the first release for a workstation, the second otherwise.
WindowsRelease ByProductType(const WindowsFacts& facts, WindowsRelease workstation, WindowsRelease server)
{
    // isWorkstation is a callable asked at each use; an empty one counts as not a workstation, so
    // it gives the server release.
    return facts.isWorkstation && facts.isWorkstation() ? workstation : server;
}

WindowsRelease Classify95Family(const WindowsFacts& facts)
{
    const std::wstring servicePack = TrimServicePack(facts.servicePack);
    const std::uint32_t minor = facts.minorVersion;
    // Minors 0 to 9 are Windows 95. A trimmed service pack of "B" or "C" (for example " C") marks
    // OSR2.
    if (minor <= 9)
        return servicePack == L"B" || servicePack == L"C" ? WindowsRelease::Windows95OSR2 : WindowsRelease::Windows95;
    if (minor <= 89) {
        // kernelVersion holds the product version's high DWORD, with the major in the high word.
        // Kernel 4.90 is 0x0004005A, and it marks ME even when the reported minor is below 90.
        if (facts.kernelVersion == ((4u << 16) | 90u))
            return WindowsRelease::WindowsME;
        if (servicePack == L"A" || servicePack == L"B")
            return WindowsRelease::Windows98SE;
        return WindowsRelease::Windows98;
    }
    // Exactly 90 is ME; any higher minor is unknown.
    return minor == 90 ? WindowsRelease::WindowsME : WindowsRelease::None;
}

WindowsRelease ClassifyVersion10(const WindowsFacts& facts, std::uint32_t minor)
{
    // Only 10.0 is known; any other minor gives None.
    if (minor != 0)
        return WindowsRelease::None;
    return ByProductType(facts, WindowsRelease::Windows10, WindowsRelease::WindowsServer2016);
}

// A decimal number, or fallback when the text is not one.
std::uint32_t NumberOr(std::wstring_view text, std::uint32_t fallback)
{
    if (text.empty())
        return fallback;
    std::uint32_t value = 0;
    for (wchar_t c : text) {
        // The guard stops before value * 10 + 9 could pass 32 bits. The limit is 429496728, so
        // "4294967295" already gives the fallback at its last digit.
        if (c < L'0' || c > L'9' || value > (0xFFFFFFFFu - 9) / 10)
            return fallback;
        value = value * 10 + static_cast<std::uint32_t>(c - L'0');
    }
    return value;
}

// "CurrentVersion" split at its first ".", with "6.2" standing in when the value is absent.
std::wstring_view VersionPart(const WindowsFacts& facts, bool major)
{
    // An absent CurrentVersion is read as "6.2". A value such as "6.3" splits into "6" and "3",
    // and one with no dot gives an empty minor part.
    std::wstring_view version = facts.currentVersion ? std::wstring_view(*facts.currentVersion) : L"6.2";
    std::size_t dot = version.find(L'.');
    if (major)
        return version.substr(0, dot);
    return dot == std::wstring_view::npos ? std::wstring_view() : version.substr(dot + 1);
}

WindowsRelease ClassifyVersion6(const WindowsFacts& facts)
{
    std::uint32_t minor = facts.minorVersion;
    // 6.2 is also what Windows answers to a program that declares no compatibility: the registry
    // tells 8 from 8.1 and 10.
    if (minor == 2) {
        const std::wstring& name = facts.productName;
        // The longer names must be tested first, as "Windows 8" is a prefix of "Windows 8.1" and
        // "Windows Server 2012" a prefix of its R2 name.
        if (name.starts_with(L"Windows 8.1") || name.starts_with(L"Windows Server 2012 R2")) {
            minor = 3;
        } else if (name.starts_with(L"Windows 8") || name.starts_with(L"Windows Server 2012")) {
            minor = 2;
        } else {
            // When the name does not settle it, the major comes from the CurrentMajorVersionNumber
            // DWORD if present. Otherwise it comes from the part of CurrentVersion before the dot,
            // or 2 when that is no number.
            std::uint32_t trueMajor = facts.currentMajorVersionNumber ? *facts.currentMajorVersionNumber
                                                                      : NumberOr(VersionPart(facts, true), 2);
            if (trueMajor == 10) {
                std::uint32_t trueMinor = facts.currentMinorVersionNumber ? *facts.currentMinorVersionNumber
                                                                          : NumberOr(VersionPart(facts, false), 2);
                return ClassifyVersion10(facts, trueMinor);
            }
            // A registry major of 6 with an unrecognised name becomes minor 4, which is classified
            // below as Windows 10 or Server 2016. For example, CurrentVersion "6.3" with the name
            // "Windows 10 Pro" gives Windows 10. Any other major falls back to 8 or 2012.
            minor = trueMajor == 6 ? 4 : 2;
        }
    }
    switch (minor) {
    case 0: return ByProductType(facts, WindowsRelease::WindowsVista, WindowsRelease::WindowsServer2008);
    case 1: return ByProductType(facts, WindowsRelease::Windows7, WindowsRelease::WindowsServer2008R2);
    case 2: return ByProductType(facts, WindowsRelease::Windows8, WindowsRelease::WindowsServer2012);
    case 3: return ByProductType(facts, WindowsRelease::Windows81, WindowsRelease::WindowsServer2012R2);
    case 4: return ByProductType(facts, WindowsRelease::Windows10, WindowsRelease::WindowsServer2016);
    default: return WindowsRelease::None;
    }
}

WindowsRelease ClassifyNtFamily(const WindowsFacts& facts)
{
    const std::uint32_t minor = facts.minorVersion;
    switch (facts.majorVersion) {
    case 3:
        // Accepts 3.1, 3.5 and 3.51, the last stored as minor 51.
        return minor == 1 || minor == 5 || minor == 51 ? WindowsRelease::WindowsNT3 : WindowsRelease::None;
    case 4:
        // Any minor of major 4 is NT 4.
        return WindowsRelease::WindowsNT4;
    case 5:
        if (minor == 0)
            return WindowsRelease::Windows2000;
        if (minor == 1)
            return WindowsRelease::WindowsXP;
        if (minor == 2) {
            // The R2 system metric is checked first. Then a non-zero native architecture (anything
            // but PROCESSOR_ARCHITECTURE_INTEL) on a workstation gives XP x64; everything else is
            // Server 2003.
            if (facts.serverR2)
                return WindowsRelease::WindowsServer2003R2;
            if (facts.nativeArchitecture != 0 && facts.isWorkstation && facts.isWorkstation())
                return WindowsRelease::WindowsXP64;
            return WindowsRelease::WindowsServer2003;
        }
        return WindowsRelease::None;
    case 6:
        return ClassifyVersion6(facts);
    case 10:
        return ClassifyVersion10(facts, minor);
    default:
        return WindowsRelease::None;
    }
}

}  // namespace

VersionNumber CorrectReportedVersion(VersionNumber reported, const VersionSource& workstationService,
                                     const VersionSource& kernelProductVersion)
{
    // Versions up to 6.1 are kept as reported. From 6.2 on, the workstation service is asked
    // first, then the kernel, and the reported numbers are used only when both give nothing. For
    // example, reported 6.2 with a service answer of 10.0 gives 10.0.
    if (reported.major < 6 || (reported.major == 6 && reported.minor <= 1))
        return reported;
    if (auto service = workstationService())
        return *service;
    if (auto kernel = kernelProductVersion())
        return *kernel;
    return reported;
}

std::wstring TrimServicePack(std::wstring_view text)
{
    // Any unit at or below the space counts as blank, control characters included.
    auto isBlank = [](wchar_t c) { return c <= L' '; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return std::wstring(text);
}

WindowsRelease ClassifyWindowsRelease(const WindowsFacts& facts)
{
    switch (facts.platformId) {
    // These are VER_PLATFORM_WIN32_WINDOWS and VER_PLATFORM_WIN32_NT; any other platform id gives
    // None.
    case 1: return Classify95Family(facts);
    case 2: return ClassifyNtFamily(facts);
    default: return WindowsRelease::None;
    }
}

std::wstring WindowsNameFor(const WindowsReleaseFlags& flags)
{
    using R = WindowsRelease;
    switch (flags.release) {
    // These four names win over the 64-bit flag. Every other release on 64-bit Windows reports
    // "Windows64Bit", so 8.1 there gives "Windows64Bit" while 8 gives "Windows8".
    case R::Windows2000: return L"Windows2K";
    case R::Windows7: return L"Windows7";
    case R::Windows8: return L"Windows8";
    case R::Windows10: return L"Windows10";
    default: break;
    }
    if (flags.Is64BitWindows)
        return L"Windows64Bit";
    switch (flags.release) {
    case R::Windows81: return L"Windows81";
    case R::Windows95: return L"Windows95";
    case R::Windows95OSR2: return L"Windows95OSR2";
    case R::Windows98: return L"Windows98";
    case R::Windows98SE: return L"Windows98SE";
    case R::WindowsServer2003: return L"Windows2003";
    case R::WindowsServer2003R2: return L"Windows2003R2";
    case R::WindowsME: return L"WindowsME";
    case R::WindowsNT3: return L"WindowsNT3";
    case R::WindowsNT4: return L"WindowsNT4";
    case R::WindowsServer2008: return L"WindowsServer2008";
    case R::WindowsServer2008R2: return L"WindowsServer2008R2";
    case R::WindowsServer2012: return L"WindowsServer2012";
    case R::WindowsServer2012R2: return L"WindowsServer2012R2";
    case R::WindowsServer2016: return L"WindowsServer2016";
    case R::WindowsVista: return L"WindowsVista";
    case R::WindowsXP: return L"WindowsXP";
    case R::WindowsXP64: return L"WindowsXP64";
    default: return L"Unknown";
    }
}

bool IsServerRelease(const WindowsReleaseFlags& flags)
{
    using R = WindowsRelease;
    // NT 3 and NT 4 count as server whatever their product type. The Server 2003 releases and XP
    // x64 are not in this list and give false.
    switch (flags.release) {
    case R::WindowsNT3:
    case R::WindowsNT4:
    case R::WindowsServer2008:
    case R::WindowsServer2008R2:
    case R::WindowsServer2012:
    case R::WindowsServer2012R2:
    case R::WindowsServer2016:
        return true;
    default:
        return false;
    }
}
