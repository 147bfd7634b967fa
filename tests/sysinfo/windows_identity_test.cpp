#include "sysinfo/windows_identity.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "sysinfo/windows_facts.h"

namespace {

// The test prefix runs as Wine 8's default release, Windows 7 (6.1, workstation). The other
// releases Wine can report are checked by release_per_wine_version.sh in prefixes of their own.
TEST(WindowsIdentityTest, FactsOfTheRunningWindowsGiveWindows7)
{
    const WindowsFacts facts = GatherWindowsFacts();
    EXPECT_EQ(facts.platformId, 2u);
    ASSERT_TRUE(facts.isWorkstation);
    EXPECT_TRUE(facts.isWorkstation());
    EXPECT_TRUE(facts.currentVersion.has_value());
    EXPECT_EQ(facts.kernelVersion, 0u) << "read only on the Windows 95 family";
    EXPECT_EQ(facts.majorVersion, 6u);
    EXPECT_EQ(facts.minorVersion, 1u);
    EXPECT_EQ(ClassifyWindowsRelease(facts), WindowsRelease::Windows7);
}

TEST(WindowsIdentityTest, StartUpSettlesFlagsAndNumbers)
{
    InitialiseWindowsRelease();
    const WindowsFacts facts = GatherWindowsFacts();
    EXPECT_EQ(GetWindowsReleaseFlags().release, ClassifyWindowsRelease(facts));
    EXPECT_EQ(GetWindowsVersionNumbers().major, facts.majorVersion);
    EXPECT_EQ(GetWindowsVersionNumbers().minor, facts.minorVersion);

    // A 32-bit process on a processor that is not x86 runs under WOW64.
    SYSTEM_INFO native = {};
    ::GetNativeSystemInfo(&native);
    EXPECT_EQ(GetWindowsReleaseFlags().Is64BitWindows,
              native.wProcessorArchitecture != PROCESSOR_ARCHITECTURE_INTEL);
    // Windows 7 keeps its own name on a 64-bit Windows too.
    EXPECT_EQ(GetWindowsName(), L"Windows7");
    EXPECT_FALSE(IsServerWindows());
}

TEST(WindowsIdentityTest, LanguageName)
{
    const std::wstring name = GetWindowsLanguageName();
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.find(L'\0'), std::wstring::npos);
}

}  // namespace
