/*
 * Pins down, from hand-built facts rather than the running system, how ClassifyWindowsRelease maps
 * platform, version numbers, product type, service pack, kernel version, registry values and
 * product name to a release. It also checks how each release is named and whether it counts as a
 * server, and how CorrectReportedVersion replaces a 6.2 or 6.3 answer from two sources it asks
 * only when needed. Each table row is turned into a WindowsFacts by FactsOf and checked in a loop,
 * with the row's label traced so a failing row names itself.
 */
#include "sysinfo/windows_release.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using R = WindowsRelease;
// Marks a registry number as absent; FactsOf then leaves the matching optional field unset, so a
// row cannot use this value itself as a real registry number.
constexpr std::uint32_t kNoNumber = 0xFFFFFFFF;

// One classification row. The defaults describe an NT-platform (2) workstation with version 0.0,
// no service-pack text, no kernel version, no R2 marker, architecture 0, no product name and no
// registry values, so a row sets only what it tests; expected defaults to None.
struct ReleaseCase {
    const char* what;
    std::uint32_t platform = 2;
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    bool workstation = true;
    const wchar_t* servicePack = L"";
    std::uint32_t kernel = 0;
    bool serverR2 = false;
    std::uint16_t architecture = 0;
    const wchar_t* productName = L"";
    std::uint32_t registryMajor = kNoNumber;  // "CurrentMajorVersionNumber", kNoNumber: absent
    std::uint32_t registryMinor = kNoNumber;
    const wchar_t* currentVersion = nullptr;  // "CurrentVersion", null: absent
    R expected = R::None;
};

// Copies a row into WindowsFacts, setting the three optional registry values only when the row
// supplies them, so absent and present-but-zero stay distinct.
WindowsFacts FactsOf(const ReleaseCase& c)
{
    WindowsFacts facts;
    facts.platformId = c.platform;
    facts.majorVersion = c.major;
    facts.minorVersion = c.minor;
    facts.servicePack = c.servicePack;
    const bool workstation = c.workstation;
    // The lambda captures a copy of the flag, so the returned facts hold nothing that points back
    // into the row.
    facts.isWorkstation = [workstation] { return workstation; };
    facts.kernelVersion = c.kernel;
    facts.serverR2 = c.serverR2;
    facts.nativeArchitecture = c.architecture;
    facts.productName = c.productName;
    if (c.registryMajor != kNoNumber)
        facts.currentMajorVersionNumber = c.registryMajor;
    if (c.registryMinor != kNoNumber)
        facts.currentMinorVersionNumber = c.registryMinor;
    if (c.currentVersion)
        facts.currentVersion = c.currentVersion;
    return facts;
}

// Packs the major number into the upper 16 bits and the minor into the lower ones: 4.90 gives 4 ×
// 65536 + 90 = 262234, and 4.10 gives 262154.
constexpr std::uint32_t kKernel490 = (4u << 16) | 90u;
constexpr std::uint32_t kKernel410 = (4u << 16) | 10u;

// Rows are grouped by the branch they reach. In the 9x group, minor below 10 is the 95 family and
// 10 to 89 the 98 family, where a trimmed single letter B or C picks OSR2 and A or B picks SE; a
// 4.90 kernel or minor 90 gives ME. For NT 6.2 the rows fix the order as name, then registry
// numbers, then CurrentVersion: an effective 10.0, or a CurrentVersion of 6.2 or 6.3, gives
// Windows 10 or Server 2016, while an unreadable or lower version leaves Windows 8 or Server 2012.
const ReleaseCase kReleaseCases[] = {
    // Windows 95 family: the service-pack letter is compared without the blanks around it.
    {.what = "95", .platform = 1, .major = 4, .minor = 0, .servicePack = L"", .expected = R::Windows95},
    {.what = "95 OSR2 B", .platform = 1, .major = 4, .minor = 0, .servicePack = L" B ", .expected = R::Windows95OSR2},
    {.what = "95 OSR2 C", .platform = 1, .major = 4, .minor = 3, .servicePack = L"C\r\n", .expected = R::Windows95OSR2},
    {.what = "95 with A", .platform = 1, .major = 4, .minor = 9, .servicePack = L" A ", .expected = R::Windows95},
    {.what = "95 with BC", .platform = 1, .major = 4, .minor = 0, .servicePack = L"B C", .expected = R::Windows95},
    {.what = "98", .platform = 1, .major = 4, .minor = 10, .servicePack = L" ", .kernel = kKernel410, .expected = R::Windows98},
    {.what = "98 SE A", .platform = 1, .major = 4, .minor = 10, .servicePack = L" A ", .expected = R::Windows98SE},
    {.what = "98 SE B", .platform = 1, .major = 4, .minor = 89, .servicePack = L"B", .expected = R::Windows98SE},
    {.what = "98 with C", .platform = 1, .major = 4, .minor = 10, .servicePack = L"C", .expected = R::Windows98},
    // The 4.90 kernel wins over the service-pack letter.
    {.what = "ME by kernel", .platform = 1, .major = 4, .minor = 10, .servicePack = L"A", .kernel = kKernel490, .expected = R::WindowsME},
    {.what = "ME", .platform = 1, .major = 4, .minor = 90, .expected = R::WindowsME},
    {.what = "9x above 90", .platform = 1, .major = 4, .minor = 91, .expected = R::None},
    // NT family before 6.
    {.what = "NT 3.1", .major = 3, .minor = 1, .expected = R::WindowsNT3},
    {.what = "NT 3.5", .major = 3, .minor = 5, .expected = R::WindowsNT3},
    {.what = "NT 3.51", .major = 3, .minor = 51, .expected = R::WindowsNT3},
    {.what = "NT 3.2", .major = 3, .minor = 2, .expected = R::None},
    {.what = "NT 4.0", .major = 4, .minor = 0, .expected = R::WindowsNT4},
    {.what = "NT 4.7", .major = 4, .minor = 7, .workstation = false, .expected = R::WindowsNT4},
    {.what = "2000", .major = 5, .minor = 0, .expected = R::Windows2000},
    {.what = "XP", .major = 5, .minor = 1, .expected = R::WindowsXP},
    {.what = "2003 R2 marker", .major = 5, .minor = 2, .workstation = false, .serverR2 = true, .architecture = 9, .expected = R::WindowsServer2003R2},
    {.what = "XP x64", .major = 5, .minor = 2, .architecture = 9, .expected = R::WindowsXP64},
    {.what = "2003 x64 server", .major = 5, .minor = 2, .workstation = false, .architecture = 9, .expected = R::WindowsServer2003},
    {.what = "5.2 workstation on x86", .major = 5, .minor = 2, .expected = R::WindowsServer2003},
    {.what = "5.3", .major = 5, .minor = 3, .expected = R::None},
    // NT 6 by product type.
    {.what = "Vista", .major = 6, .minor = 0, .expected = R::WindowsVista},
    {.what = "2008", .major = 6, .minor = 0, .workstation = false, .expected = R::WindowsServer2008},
    {.what = "7", .major = 6, .minor = 1, .expected = R::Windows7},
    {.what = "2008 R2", .major = 6, .minor = 1, .workstation = false, .expected = R::WindowsServer2008R2},
    {.what = "8.1 reported", .major = 6, .minor = 3, .expected = R::Windows81},
    {.what = "2012 R2 reported", .major = 6, .minor = 3, .workstation = false, .expected = R::WindowsServer2012R2},
    {.what = "6.4", .major = 6, .minor = 4, .expected = R::Windows10},
    {.what = "6.4 server", .major = 6, .minor = 4, .workstation = false, .expected = R::WindowsServer2016},
    {.what = "6.5", .major = 6, .minor = 5, .expected = R::None},
    // The 6.2 correction, step 1: ProductName, case-sensitive, "8.1" before "8".
    {.what = "8.1 by name", .major = 6, .minor = 2, .productName = L"Windows 8.1 Pro", .currentVersion = L"6.3", .expected = R::Windows81},
    {.what = "2012 R2 by name", .major = 6, .minor = 2, .workstation = false, .productName = L"Windows Server 2012 R2 Standard", .expected = R::WindowsServer2012R2},
    {.what = "2012 R2 name, workstation", .major = 6, .minor = 2, .productName = L"Windows Server 2012 R2", .expected = R::Windows81},
    // Step 2; the names win over registry numbers that say 10.
    {.what = "8 by name", .major = 6, .minor = 2, .productName = L"Windows 8 Pro", .registryMajor = 10, .registryMinor = 0, .expected = R::Windows8},
    {.what = "2012 by name", .major = 6, .minor = 2, .workstation = false, .productName = L"Windows Server 2012 Datacenter", .expected = R::WindowsServer2012},
    {.what = "8.1 name lower case", .major = 6, .minor = 2, .productName = L"windows 8.1", .currentVersion = L"6.3", .expected = R::Windows10},
    {.what = "name not at start", .major = 6, .minor = 2, .productName = L"Microsoft Windows 8", .currentVersion = L"6.2", .expected = R::Windows10},
    // Step 3: the true major number.
    {.what = "10 by numbers", .major = 6, .minor = 2, .productName = L"Microsoft Windows 10", .registryMajor = 10, .registryMinor = 0, .currentVersion = L"6.3", .expected = R::Windows10},
    {.what = "2016 by numbers", .major = 6, .minor = 2, .workstation = false, .registryMajor = 10, .registryMinor = 0, .expected = R::WindowsServer2016},
    {.what = "10.1 by numbers", .major = 6, .minor = 2, .registryMajor = 10, .registryMinor = 1, .expected = R::None},
    {.what = "major number wins over CurrentVersion", .major = 6, .minor = 2, .registryMajor = 7, .currentVersion = L"6.3", .expected = R::Windows8},
    {.what = "major 10 from numbers, minor from CurrentVersion", .major = 6, .minor = 2, .registryMajor = 10, .currentVersion = L"6.0", .expected = R::Windows10},
    {.what = "major 10, minor from CurrentVersion 10.3", .major = 6, .minor = 2, .registryMajor = 10, .currentVersion = L"10.3", .expected = R::None},
    {.what = "major 10, CurrentVersion absent: minor 2", .major = 6, .minor = 2, .registryMajor = 10, .expected = R::None},
    {.what = "major 10, minor number present", .major = 6, .minor = 2, .registryMajor = 10, .registryMinor = 0, .currentVersion = L"6.2", .expected = R::Windows10},
    {.what = "CurrentVersion 10.0", .major = 6, .minor = 2, .currentVersion = L"10.0", .expected = R::Windows10},
    {.what = "CurrentVersion 10.0 server", .major = 6, .minor = 2, .workstation = false, .currentVersion = L"10.0", .expected = R::WindowsServer2016},
    {.what = "CurrentVersion 10 without minor", .major = 6, .minor = 2, .currentVersion = L"10", .expected = R::None},
    {.what = "CurrentVersion 10.x", .major = 6, .minor = 2, .currentVersion = L"10.x", .expected = R::None},
    {.what = "CurrentVersion 10.0 with minor number 1", .major = 6, .minor = 2, .registryMinor = 1, .currentVersion = L"10.0", .expected = R::None},
    {.what = "CurrentVersion 6.3", .major = 6, .minor = 2, .currentVersion = L"6.3", .expected = R::Windows10},
    {.what = "CurrentVersion 6.3 server", .major = 6, .minor = 2, .workstation = false, .currentVersion = L"6.3", .expected = R::WindowsServer2016},
    {.what = "CurrentVersion absent stands for 6.2", .major = 6, .minor = 2, .expected = R::Windows10},
    {.what = "CurrentVersion not a number", .major = 6, .minor = 2, .currentVersion = L"x.1", .expected = R::Windows8},
    {.what = "CurrentVersion empty", .major = 6, .minor = 2, .workstation = false, .currentVersion = L"", .expected = R::WindowsServer2012},
    {.what = "CurrentVersion 5.2", .major = 6, .minor = 2, .currentVersion = L"5.2", .expected = R::Windows8},
    {.what = "major number 7", .major = 6, .minor = 2, .registryMajor = 7, .registryMinor = 0, .expected = R::Windows8},
    // Version 10 as reported.
    {.what = "10", .major = 10, .minor = 0, .expected = R::Windows10},
    {.what = "2016", .major = 10, .minor = 0, .workstation = false, .expected = R::WindowsServer2016},
    {.what = "10.1", .major = 10, .minor = 1, .expected = R::None},
    {.what = "11", .major = 11, .minor = 0, .expected = R::None},
    {.what = "NT 7", .major = 7, .minor = 0, .expected = R::None},
    {.what = "platform 0", .platform = 0, .major = 10, .minor = 0, .expected = R::None},
    {.what = "platform 3", .platform = 3, .major = 5, .minor = 1, .expected = R::None},
};

// Every row must classify as expected. SCOPED_TRACE attaches the row's label to any failure,
// because one test covers all rows and a plain failure would not say which row broke.
TEST(WindowsReleaseTest, ClassifiesEveryRow)
{
    for (const ReleaseCase& c : kReleaseCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ClassifyWindowsRelease(FactsOf(c)), c.expected);
    }
}

// A failed extended query (no product type) counts as a server.
TEST(WindowsReleaseTest, MissingProductTypeCountsAsServer)
{
    // Leaves isWorkstation unset, so the default WindowsFacts carries no product-type answer; 6.1
    // must then come out as Server 2008 R2, not Windows 7.
    WindowsFacts facts;
    facts.platformId = 2;
    facts.majorVersion = 6;
    facts.minorVersion = 1;
    EXPECT_EQ(ClassifyWindowsRelease(facts), R::WindowsServer2008R2);
}

// Trimming removes spaces, tabs, carriage returns and line feeds at both ends only: the inner
// blanks of "Service Pack 1" stay, and an all-blank text becomes empty.
TEST(WindowsReleaseTest, TrimServicePack)
{
    EXPECT_EQ(TrimServicePack(L" \tB \r\n"), L"B");
    EXPECT_EQ(TrimServicePack(L"Service Pack 1 "), L"Service Pack 1");
    EXPECT_EQ(TrimServicePack(L"   "), L"");
}

// The expected name of a release with the 64-bit flag off and on, and whether it counts as a
// server.
struct NameCase {
    R release;
    const wchar_t* name;
    const wchar_t* name64;  // with Is64BitWindows
    bool server;
};

// The first four releases keep their own name when the flag is set; every later one, None
// included, gets Windows64Bit instead. Server status holds for NT 3, NT 4 and the 2008 to 2016
// servers, but not for either 2003 release.
const NameCase kNameCases[] = {
    {R::Windows2000, L"Windows2K", L"Windows2K", false},
    {R::Windows7, L"Windows7", L"Windows7", false},
    {R::Windows8, L"Windows8", L"Windows8", false},
    {R::Windows10, L"Windows10", L"Windows10", false},
    // From here on the 64-bit test comes first.
    {R::Windows81, L"Windows81", L"Windows64Bit", false},
    {R::Windows95, L"Windows95", L"Windows64Bit", false},
    {R::Windows95OSR2, L"Windows95OSR2", L"Windows64Bit", false},
    {R::Windows98, L"Windows98", L"Windows64Bit", false},
    {R::Windows98SE, L"Windows98SE", L"Windows64Bit", false},
    {R::WindowsServer2003, L"Windows2003", L"Windows64Bit", false},
    {R::WindowsServer2003R2, L"Windows2003R2", L"Windows64Bit", false},
    {R::WindowsME, L"WindowsME", L"Windows64Bit", false},
    {R::WindowsNT3, L"WindowsNT3", L"Windows64Bit", true},
    {R::WindowsNT4, L"WindowsNT4", L"Windows64Bit", true},
    {R::WindowsServer2008, L"WindowsServer2008", L"Windows64Bit", true},
    {R::WindowsServer2008R2, L"WindowsServer2008R2", L"Windows64Bit", true},
    {R::WindowsServer2012, L"WindowsServer2012", L"Windows64Bit", true},
    {R::WindowsServer2012R2, L"WindowsServer2012R2", L"Windows64Bit", true},
    {R::WindowsServer2016, L"WindowsServer2016", L"Windows64Bit", true},
    {R::WindowsVista, L"WindowsVista", L"Windows64Bit", false},
    {R::WindowsXP, L"WindowsXP", L"Windows64Bit", false},
    {R::WindowsXP64, L"WindowsXP64", L"Windows64Bit", false},
    {R::None, L"Unknown", L"Windows64Bit", false},
};

TEST(WindowsReleaseTest, NamesAndServerTest)
{
    for (const NameCase& c : kNameCases) {
        // SCOPED_TRACE takes narrow text, so the wide name is printed through PrintToString to
        // label the row.
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        EXPECT_EQ(WindowsNameFor({c.release, false}), c.name);
        EXPECT_EQ(WindowsNameFor({c.release, true}), c.name64);
        // The 64-bit flag plays no part in the server test.
        EXPECT_EQ(IsServerRelease({c.release, false}), c.server);
        EXPECT_EQ(IsServerRelease({c.release, true}), c.server);
    }
}

}  // namespace

// Windows 8.1 and 10 answer 6.2 to a program without a compatibility declaration; Wine answers 6.2
// from every source, so the correction can only be shown with sources that answer as Windows does.
TEST(WindowsReleaseTest, VersionQueryAnswerAbove61IsCorrected)
{
    using V = VersionNumber;
    using Answer = std::optional<V>;
    // One correction case: the reported numbers, what the workstation-service and kernel32 sources
    // return (nullopt for a failed query), the expected result, and whether any source may be
    // called.
    struct Case {
        const char* what;
        V reported;
        Answer service;
        Answer kernel;
        V expected;
        bool sourcesAsked;
    };
    // The rows show the order. The service answer wins when present (10.0 over the kernel's 6.3),
    // and kernel32's answer is used only when the service fails. When both fail, the reported
    // version stays. Versions 6.1 and below must not call either source, which the asked flag
    // checks.
    const Case cases[] = {
        {"Windows 10 behind 6.2: the workstation service's 10.0", {6, 2}, V{10, 0}, V{6, 3}, {10, 0}, true},
        {"workstation service missing: kernel32's product version", {6, 2}, std::nullopt, V{10, 0}, {10, 0}, true},
        {"both fail: the reported numbers stand", {6, 2}, std::nullopt, std::nullopt, {6, 2}, true},
        {"Windows 8.1 with a manifest reports 6.3 itself, still checked", {6, 3}, V{6, 3}, std::nullopt, {6, 3}, true},
        {"Windows 7: never corrected", {6, 1}, V{10, 0}, V{10, 0}, {6, 1}, false},
        {"Windows XP: never corrected", {5, 1}, V{10, 0}, V{10, 0}, {5, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Either lambda sets this flag, so it records whether CorrectReportedVersion called any
        // source at all, not which one.
        bool asked = false;
        // The sources are passed as callables that return optionals, which lets the test supply
        // fixed answers and see whether they were invoked.
        const V result = CorrectReportedVersion(
            c.reported, [&] { asked = true; return c.service; }, [&] { asked = true; return c.kernel; });
        EXPECT_EQ(result.major, c.expected.major);
        EXPECT_EQ(result.minor, c.expected.minor);
        EXPECT_EQ(asked, c.sourcesAsked);
    }
}
