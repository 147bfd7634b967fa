#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "checks/drive_scan.h"
#include "checks/folder_scanner.h"
#include "checks/wow64_redirection.h"
#include "common/error.h"
#include "support/fake_view.h"
#include "support/scratch_folder.h"
#include "support/script_fixture.h"
#include "win/seams.h"

namespace {

std::vector<std::wstring> Sorted(std::vector<std::wstring> lines)
{
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace

TEST(FileNameCharacters, RejectsWhatPathsDoNotAllow)
{
    // Wine lists such names mangled, so the check is exercised here rather than through a file.
    const std::wstring rejected[] = {L"a\"b.dll", L"a<b.dll", L"a>b.dll", L"a|b.dll", L"a\x1f" L"b.dll",
                                     std::wstring(L"a\0b.exe", 7)};
    for (const std::wstring& name : rejected) {
        try {
            CheckFileNameCharacters(name);
            ADD_FAILURE() << "accepted " << testing::PrintToString(name);
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), L"Invalid characters in file name");
        }
    }
    for (const wchar_t* name : {L"a*b.dll", L"a?b.dll", L"\u00f3bi32.dll", L"LUMENTRA.EXE", L"x y.dll"})
        EXPECT_NO_THROW(CheckFileNameCharacters(name)) << testing::PrintToString(std::wstring(name));
}

TEST(ScanFolder, FindsLibrariesByTableAndProgramsByPrefix)
{
    ScratchFolder s;
    const std::wstring f = s.path() + L"\\";
    CopyFixture(L"version_3_2_0_0.dll", s / L"obi32.Dll");         // any letter case matches the table
    CopyFixture(L"version_10_0_0_2.dll", s / L"YEX.DLL");          // shortest table name, 7 characters
    CopyFixture(L"version_5_0_31_0.dll", s / L"sub\\OBI32.DLL\\KRAMBO3.dll");  // in a folder named like a library
    CopyFixture(L"version_3_2_0_0.dll", s / L"\u00f3bi32.dll");    // only a-z are upper-cased: no match
    CopyFixture(L"version_3_2_0_0.dll", s / L"notalib.dll");       // a candidate that is not in the table
    s.MakeFile(L"LUMENT.EXE");        // 10 characters: neither shown nor reported
    s.MakeFile(L"lumentra5.exe");
    s.MakeFile(L"NomerandX.exe");
    s.MakeFile(L"NOMERAN.EXE");       // 11 characters: the prefix and the extension alone
    s.MakeFile(L"Tabrolt.dll");       // a program prefix on a library name is no program
    s.MakeFile(L"PARSINEX.DLLX");
    s.MakeFile(L"readme.txt");
    s.MakeFile(L"YEX.DL");
    TestForm t;
    t.view.recordFileNames = true;

    ScanFolder(t.form, s.path());

    EXPECT_EQ(Sorted(*t.form.FScanResults), Sorted({
                                                L"-DLL Found obi32.Dll (3.2.0.0) in " + f,
                                                L"-DLL Found YEX.DLL (10.0.0.2) in " + f,
                                                L"-DLL Found KRAMBO3.dll (5.0.31.0) in " + f + L"sub\\OBI32.DLL\\",
                                                L"-EXE Found lumentra5.exe in " + f,
                                                L"-EXE Found NomerandX.exe in " + f,
                                                L"-EXE Found NOMERAN.EXE in " + f,
                                            }));
    EXPECT_TRUE(t.form.FScanErrors->empty());
    // Folders and candidates are shown, and messages run at each of them and nowhere else.
    EXPECT_EQ(Sorted(t.view.fileNamesShown), Sorted({
                                                 f,
                                                 f + L"sub\\",
                                                 f + L"sub\\OBI32.DLL\\",
                                                 f + L"sub\\OBI32.DLL\\KRAMBO3.dll",
                                                 f + L"obi32.Dll",
                                                 f + L"YEX.DLL",
                                                 f + L"\u00f3bi32.dll",
                                                 f + L"notalib.dll",
                                                 f + L"Tabrolt.dll",
                                                 f + L"lumentra5.exe",
                                                 f + L"NomerandX.exe",
                                                 f + L"NOMERAN.EXE",
                                             }));
    EXPECT_EQ(t.view.messagePumps, static_cast<int>(t.view.fileNamesShown.size()));
}

TEST(ScanFolder, LibraryWithoutVersionIsAnErrorNotAResult)
{
    ScratchFolder s;
    CopyFixture(L"no_version.dll", s / L"sub\\TORMIX32.DLL");
    CopyFixture(L"version_1_0_12_1.dll", s / L"sub\\zenthorpe2.dll");  // the folder's scan goes on
    TestForm t;

    ScanFolder(t.form, s.path() + L"\\");  // a folder text that already ends with its backslash

    EXPECT_EQ(*t.form.FScanResults,
              StringList{L"-DLL Found zenthorpe2.dll (1.0.12.1) in " + s.path() + L"\\sub\\"});
    EXPECT_EQ(*t.form.FScanErrors, StringList{L"-Unable to get file version of " + s.path() + L"\\sub\\TORMIX32.DLL"});
}

TEST(ScanFolder, FailureInASubfolderAbandonsTheRestOfItsParent)
{
    ScratchFolder s;
    const std::wstring f = s.path() + L"\\";
    CopyFixture(L"version_3_2_0_0.dll", s / L"a\\GORP.DLL");
    CopyFixture(L"version_3_2_0_0.dll", s / L"b\\GORP.DLL");
    CopyFixture(L"version_3_2_0_0.dll", s / L"c\\GORP.DLL");
    TestForm t;
    t.view.onProcessMessages = [&] {
        if (t.view.fileName == f + L"b\\")
            throw Error(L"window gone");
    };

    ScanFolder(t.form, s.path());

    EXPECT_EQ(*t.form.FScanResults, StringList{L"-DLL Found GORP.DLL (3.2.0.0) in " + f + L"a\\"});
    EXPECT_EQ(*t.form.FScanErrors, StringList{L"-Error scanning directory " + f + L": window gone"});
}

// A 32-bit process on 64-bit Windows sees SysWOW64 under the name System32. With the redirection
// left on, the library of SysWOW64 would come out twice and the one of System32 never.
TEST(ScanFolder, SystemFoldersAreSeenAsTheyAre)
{
    if (!IsWow64())
        GTEST_SKIP() << "needs a 32-bit process on 64-bit Windows (the default 64-bit Wine prefix)";
    wchar_t buffer[MAX_PATH];
    ASSERT_GT(::GetSystemDirectoryW(buffer, MAX_PATH), 0u);
    const std::wstring system = buffer;
    ASSERT_GT(::GetSystemWow64DirectoryW(buffer, MAX_PATH), 0u);
    const std::wstring wow64 = buffer;
    ASSERT_GT(::GetWindowsDirectoryW(buffer, MAX_PATH), 0u);
    const std::wstring windows = buffer;
    const std::wstring mark = L"dorvex-scan-" + std::to_wstring(::GetCurrentProcessId());
    const std::wstring native = system + L"\\" + mark, wow = wow64 + L"\\" + mark;
    struct CleanUp {
        std::wstring native, wow;
        ~CleanUp()
        {
            Wow64RedirectionOff off;
            RemoveTree(native);
            RemoveTree(wow);
        }
    } cleanUp{native, wow};
    {
        Wow64RedirectionOff off;
        ASSERT_TRUE(off.active());
        CopyFixture(L"version_10_0_0_2.dll", native + L"\\VL_PANEL_COMPANION64.DLL");
    }
    CopyFixture(L"version_3_2_0_0.dll", wow + L"\\OBI32.DLL");
    TestForm t;

    ScanFolder(t.form, windows);

    StringList mine;
    std::copy_if(t.form.FScanResults->begin(), t.form.FScanResults->end(), std::back_inserter(mine),
                 [&](const std::wstring& line) { return line.find(mark) != std::wstring::npos; });
    EXPECT_EQ(Sorted(mine), Sorted({L"-DLL Found VL_PANEL_COMPANION64.DLL (10.0.0.2) in " + native + L"\\",
                                    L"-DLL Found OBI32.DLL (3.2.0.0) in " + wow + L"\\"}));
    // Only for the scan: the thread sees the redirected folder again afterwards.
    EXPECT_EQ(::GetFileAttributesW((native + L"\\VL_PANEL_COMPANION64.DLL").c_str()), INVALID_FILE_ATTRIBUTES);
}

// Windows calls cannot make links or drive letters under Wine, so scan_links.sh lays out a tree with
// Unix symlinks in the prefix's drive and maps a drive letter onto a folder:
//   DORVEX_SCAN_LINK_TREE names a folder holding
//     top\OBI32.DLL (3.2.0.0)
//     top\a\self -> top\a              the folder itself
//     top\a\b\up -> top                a folder above on the path
//     top\a\b\sib -> top\c             a link elsewhere in the tree: scanned
//     top\c\YEX.DLL (10.0.0.2)
//     top\out -> outside               a link out of the tree: scanned
//     outside\GORP.DLL (3.2.0.0)
//   DORVEX_SCAN_DRIVE_ROOT names a drive root ("R:\") holding KRAMBO3.DLL (10.0.0.2)
TEST(ScanFolderLinks, LinksBackUpThePathAreNotFollowed)
{
    const std::wstring tree = ScriptFixture("DORVEX_SCAN_LINK_TREE");
    if (tree.empty())
        GTEST_SKIP() << "run through scan_links.sh";
    ASSERT_EQ(::GetFileAttributesW((tree + L"\\top\\a\\b\\up").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT,
              static_cast<DWORD>(FILE_ATTRIBUTE_REPARSE_POINT));
    const std::wstring top = tree + L"\\top\\";
    TestForm t;
    t.view.recordFileNames = true;

    ScanFolder(t.form, tree + L"\\top");

    EXPECT_EQ(Sorted(*t.form.FScanResults), Sorted({
                                                L"-DLL Found OBI32.DLL (3.2.0.0) in " + top,
                                                L"-DLL Found YEX.DLL (10.0.0.2) in " + top + L"c\\",
                                                L"-DLL Found YEX.DLL (10.0.0.2) in " + top + L"a\\b\\sib\\",
                                                L"-DLL Found GORP.DLL (3.2.0.0) in " + top + L"out\\",
                                            }));
    EXPECT_TRUE(t.form.FScanErrors->empty());
    for (const std::wstring& shown : t.view.fileNamesShown) {
        EXPECT_EQ(shown.find(L"\\self\\"), std::wstring::npos) << testing::PrintToString(shown);
        EXPECT_EQ(shown.find(L"\\up\\"), std::wstring::npos) << testing::PrintToString(shown);
    }
}

// A name with a character that paths do not allow ends the listing of its folder: the entries after
// it are abandoned, the folder gets one error line, and the walk goes on in the folder above.
TEST(ScanFolder, ForbiddenCharacterAbandonsTheRestOfItsFolder)
{
    ScratchFolder s;
    s.MakeFile(L"top\\sub\\aaa.txt");
    s.MakeFile(L"top\\sub\\bad.txt");
    CopyFixture(L"version_3_2_0_0.dll", s / L"top\\sub\\OBI32.DLL");   // listed after the bad name
    CopyFixture(L"version_10_0_0_2.dll", s / L"top\\zzz\\YEX.DLL");    // a later folder of the parent
    // Wine lists such a name mangled, so the listing is edited on its way to the walk.
    SeamsOverride seams;
    auto rename = [](WIN32_FIND_DATAW* entry) {
        if (::wcscmp(entry->cFileName, L"bad.txt") == 0)
            ::wcscpy(entry->cFileName, L"b|ad.txt");
    };
    const auto realFirst = seams->findFirstFile;
    const auto realNext = seams->findNextFile;
    seams->findFirstFile = [=](const wchar_t* pattern, WIN32_FIND_DATAW* entry) {
        HANDLE search = realFirst(pattern, entry);
        if (search != INVALID_HANDLE_VALUE)
            rename(entry);
        return search;
    };
    seams->findNextFile = [=](HANDLE search, WIN32_FIND_DATAW* entry) {
        const BOOL found = realNext(search, entry);
        if (found)
            rename(entry);
        return found;
    };
    TestForm t;

    ScanFolder(t.form, s / L"top");

    EXPECT_EQ(*t.form.FScanErrors, std::vector<std::wstring>{
                                       L"-Error scanning directory " + (s / L"top\\sub\\") +
                                       L": Invalid characters in file name"});
    EXPECT_EQ(*t.form.FScanResults,
              std::vector<std::wstring>{L"-DLL Found YEX.DLL (10.0.0.2) in " + (s / L"top\\zzz\\")});
}
