/*
 * Tests the stage that reports the version of each known product file under the Program Files
 * (x86) folder. Each case lays out a scratch folder, points the shell's folder lookup at it
 * through FakeFolders or a SeamsOverride, runs the stage on a TestForm, and compares the whole
 * report text and the returned SpecialFolder. The lookup is replaced only while that object lives,
 * so it is made before the call and stays in scope through it.
 */
#include <gtest/gtest.h>

#include <shlobj.h>

#include "checks/stages.h"
#include "common/error.h"
#include "support/fake_view.h"
#include "support/scratch_folder.h"
#include "checks/fake_folders.h"

namespace {

struct Install {
    const wchar_t* name;
    const wchar_t* fixture;  // null: a folder of that name
};

// One scenario: the entries laid out under Velmora and the lines expected after the folder line.
struct ProductCase {
    const char* what;
    std::vector<Install> installed;
    std::vector<std::wstring> found;  // "<file>, version <text>" in report order
};

}  // namespace

TEST(CheckProgramVersions, ListsProductFilesInTableOrder)
{
    // In the second case the order on disk differs from the expected order (Parsine, Lumentra,
    // Tabrolt, Nomerand, Nomerand8), which is the table's.
    const ProductCase cases[] = {
        {"nothing installed: the folder line and the two empty lines alone", {}, {}},
        {"all five, whatever the order on disk: table order",
         {{L"Nomerand8.exe", L"version_3_2_0_0.dll"},
          {L"Tabrolt.exe", L"version_10_0_0_2.dll"},
          {L"Parsine.exe", L"version_1_0_12_1.dll"},
          {L"Nomerand.exe", L"version_5_0_31_0.dll"},
          {L"Lumentra.exe", L"version_65535.dll"}},
         {L"Parsine.exe, version 1.0.12.1", L"Lumentra.exe, version 65535.1.65535.0",
          L"Tabrolt.exe, version 10.0.0.2", L"Nomerand.exe, version 5.0.31.0",
          L"Nomerand8.exe, version 3.2.0.0"}},
        {"a folder named like a product and a file not in the table are not reported",
         {{L"Parsine.exe", nullptr}, {L"Other.exe", L"version_1_0_12_1.dll"}, {L"Nomerand8.exe", L"version_5_0_31_0.dll"}},
         {L"Nomerand8.exe, version 5.0.31.0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        const std::wstring programFiles = scratch.MakeFolder(L"Program Files (x86)");
        for (const auto& item : c.installed) {
            std::wstring path = programFiles + L"\\Velmora\\" + item.name;
            if (item.fixture)
                CopyFixture(item.fixture, path);
            else
                scratch.MakeFolder(L"Program Files (x86)\\Velmora\\" + std::wstring(item.name));
        }
        // Made per iteration, so each case's lookup answers with its own scratch folder and the
        // override ends with the loop body.
        FakeFolders folders({{CSIDL_PROGRAM_FILESX86, programFiles}});
        TestForm t;

        SpecialFolder result = CheckProgramVersions(t.form);

        // The two spaces after the equals sign are part of the report; after the found lines come
        // two empty lines.
        std::wstring expected = L"CSIDL_PROGRAM_FILESX86 =  " + programFiles + L"\r\n";
        for (const auto& line : c.found)
            expected += L"-Found " + programFiles + L"\\Velmora\\" + line + L"\r\n";
        expected += L"\r\n\r\n";
        EXPECT_EQ(t.form.FLogData, expected);
        // The lookup succeeded, so found holds and text is the folder even when no product is
        // installed.
        EXPECT_TRUE(result.found);
        EXPECT_EQ(result.text, programFiles);
    }
}

TEST(CheckProgramVersions, FailedLookupSaysNoProductsFound)
{
    // An empty table makes every lookup fail, so the failure text stands in for the path.
    FakeFolders folders({});
    TestForm t;
    t.form.AddToLog(L"[Check program versions]", false, true);

    SpecialFolder result = CheckProgramVersions(t.form);

    EXPECT_EQ(t.form.FLogData, L"[Check program versions]\r\n"
                               L"CSIDL_PROGRAM_FILESX86 =  Unable to get folder\r\n"
                               L"-No Velmora products found\r\n"
                               L"\r\n\r\n");
    EXPECT_FALSE(result.found);
    EXPECT_EQ(result.text, L"Unable to get folder");
}

// Only a zero return counts: S_FALSE with a path in the buffer is still a failed lookup.
TEST(CheckProgramVersions, LookupSucceedsOnlyOnZero)
{
    ScratchFolder scratch;
    SeamsOverride seams;
    // Set directly rather than through FakeFolders, which only returns S_OK or a failure.
    seams->getFolderPath = [&](int, wchar_t* path) -> HRESULT {
        wcscpy(path, scratch.path().c_str());
        return S_FALSE;
    };
    SpecialFolder result = LookupSpecialFolder(CSIDL_PROGRAM_FILESX86);
    EXPECT_FALSE(result.found);
    EXPECT_EQ(result.text, L"Unable to get folder");
}

// A product file without version information is not the stage's to handle: the failure escapes to
// the run, which names the step; what was written before it stays.
TEST(CheckProgramVersions, ProductWithoutVersionEscapes)
{
    ScratchFolder scratch;
    const std::wstring programFiles = scratch.MakeFolder(L"PF");
    // Tabrolt comes after Parsine and before Nomerand in table order, so Parsine's line is written
    // and Nomerand is never reached.
    CopyFixture(L"version_1_0_12_1.dll", programFiles + L"\\Velmora\\Parsine.exe");
    CopyFixture(L"no_version.dll", programFiles + L"\\Velmora\\Tabrolt.exe");
    CopyFixture(L"version_1_0_12_1.dll", programFiles + L"\\Velmora\\Nomerand.exe");
    FakeFolders folders({{CSIDL_PROGRAM_FILESX86, programFiles}});
    TestForm t;

    EXPECT_THROW(CheckProgramVersions(t.form), Error);
    // No closing empty lines: the exception left the stage before it wrote them.
    EXPECT_EQ(t.form.FLogData, L"CSIDL_PROGRAM_FILESX86 =  " + programFiles + L"\r\n-Found " + programFiles +
                                   L"\\Velmora\\Parsine.exe, version 1.0.12.1\r\n");
}
