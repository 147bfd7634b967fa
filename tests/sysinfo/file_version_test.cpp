#include <gtest/gtest.h>

#include "common/error.h"
#include "support/scratch_folder.h"
#include "sysinfo/file_version.h"

namespace {

struct VersionCase {
    const wchar_t* fixture;
    const wchar_t* expected;
};

}  // namespace

TEST(GetFileVersionText, ReadsTheFourPartFileVersion)
{
    const VersionCase cases[] = {
        {L"version_1_0_12_1.dll", L"1.0.12.1"},        // product version 1.0.0.0 is not used
        {L"version_10_0_0_2.dll", L"10.0.0.2"},        // no leading zeros
        {L"version_65535.dll", L"65535.1.65535.0"},    // a part of 65535 stays unsigned
        // The string table's "FileVersion" is free text a vendor may set to anything: never read.
        {L"version_strings_differ.dll", L"4.1.2.3"},
        {L"version_no_strings.dll", L"6.0.7.8"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFileVersionText(FixtureFolder() + L"\\" + c.fixture), c.expected) << c.expected;
}

TEST(GetFileVersionText, EmptyPathMeansTheRunningProgram)
{
    // The test programs carry the program's own version resource.
    EXPECT_EQ(GetFileVersionText(L""), DORVEX_VERSION_TEXT);
}

TEST(GetFileVersionText, FailsWithAMessageWithoutVersionData)
{
    ScratchFolder scratch;
    const std::wstring noResource = FixtureFolder() + L"\\no_version.dll";
    const std::wstring textFile = scratch.MakeFile(L"plain.dll", "not a program");
    const std::wstring missing = scratch / L"missing.dll";
    for (const std::wstring& path : {noResource, textFile, missing}) {
        try {
            GetFileVersionText(path);
            ADD_FAILURE() << "no failure for " << testing::PrintToString(path);
        } catch (const Error& e) {
            EXPECT_NE(e.message().find(path), std::wstring::npos);
        }
    }
}
