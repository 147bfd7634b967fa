/*
 * Tests ScanDrives over scratch folders that the getLogicalDriveStrings seam lists as drive roots.
 * The fixture libraries have known version resources. ScanDrives appends to the form's log a group
 * of libraries, a group of executables and then the errors, merging in those that an earlier stage
 * left in FScanErrors. The fake view's onProcessMessages hook lets a test throw or press Cancel
 * while a chosen path is shown. Its field records show what ShowFileName received and what the
 * control displayed.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "checks/drive_scan.h"
#include "checks/stages.h"
#include "common/error.h"
#include "support/fake_view.h"
#include "support/scratch_folder.h"
#include "support/script_fixture.h"
#include "win/seams.h"

namespace {

// Each test starts the log with this line, as the run writes it before the scan.
const std::wstring kScanning = L"Scanning...\r\n";

// A seam that lists the given texts as the logical drives, the way GetLogicalDriveStringsW does.
std::function<DWORD(DWORD, wchar_t*)> DriveList(std::vector<std::wstring> roots)
{
    // Each root ends in a null, and the list ends with one more. When the buffer is too small, the
    // size needed including the final null is returned; otherwise the list is copied and its
    // length without that null is returned. For one root of three characters the list holds 4
    // characters: a length of 4 gets 5 back, and a length of 5 gets the copy and 4.
    return [roots](DWORD length, wchar_t* buffer) -> DWORD {
        std::wstring list;
        for (const std::wstring& root : roots)
            list += root + L'\0';
        if (list.size() + 1 > length)
            return static_cast<DWORD>(list.size() + 1);
        std::copy(list.begin(), list.end(), buffer);
        buffer[list.size()] = L'\0';
        return static_cast<DWORD>(list.size());
    };
}

// Joins lines with the CRLF ends the log uses, one after each line.
std::wstring Lines(std::initializer_list<std::wstring> lines)
{
    std::wstring text;
    for (const std::wstring& line : lines)
        text += line + L"\r\n";
    return text;
}

// A drive scan over folders standing in for drive roots (with their trailing backslash, as
// GetLogicalDriveStringsW gives roots): Wine maps no extra drive from inside a program.
struct DriveScanTest : testing::Test {
    TestForm t;
    SeamsOverride seams;
    // ScanDrives appends after whatever the log already holds.
    void SetUp() override { t.form.FLogData = kScanning; }
    void ListDrives(std::vector<std::wstring> roots) { seams->getLogicalDriveStrings = DriveList(std::move(roots)); }
};

}  // namespace

TEST_F(DriveScanTest, PrintsResultsAndErrorsSortedWithTheSettingsStageErrors)
{
    ScratchFolder a;
    const std::wstring root = a.path() + L"\\";
    CopyFixture(L"version_3_2_0_0.dll", a / L"KRAMBO3.DLL");
    CopyFixture(L"version_10_0_0_2.dll", a / L"gorp.dll");   // sorting ignores case: gorp before KRAMBO3
    // A library without a version resource yields an Unable to get file version line among the
    // errors.
    CopyFixture(L"no_version.dll", a / L"sub\\WUNKET32.DLL");
    a.MakeFile(L"sub\\Lumentra.exe");
    a.MakeFolder(L"bad\\inner");
    ListDrives({root});
    // Left by the settings files stage; it sorts between the scan's own two errors.
    t.form.FScanErrors->push_back(L"-Error scanning directory Z:\\Roaming\\Velmora\\*.ini: The specified file was not found");
    t.view.onProcessMessages = [&] {
        if (t.view.fileName == root + L"bad\\inner\\")
            throw Error(L"window gone");
    };

    ScanDrives(t.form);

    // Both group lines are printed, with found lines sorted ignoring case. Two empty lines then
    // separate the group lines from all errors, sorted as one list.
    EXPECT_EQ(t.form.FLogData,
              kScanning + Lines({
                              L"-DLL  ",
                              L"-DLL Found gorp.dll (10.0.0.2) in " + root,
                              L"-DLL Found KRAMBO3.DLL (3.2.0.0) in " + root,
                              L"-EXE  ",
                              L"-EXE Found Lumentra.exe in " + root + L"sub\\",
                              L"",
                              L"",
                              L"-Error scanning directory " + root + L"bad\\: window gone",
                              L"-Error scanning directory Z:\\Roaming\\Velmora\\*.ini: The specified file was not found",
                              L"-Unable to get file version of " + root + L"sub\\WUNKET32.DLL",
                          }));
    // Both lists are emptied once printed.
    EXPECT_TRUE(t.form.FScanResults->empty());
    EXPECT_TRUE(t.form.FScanErrors->empty());
    // After a scan that had drives, Cancel and the Scanning label are enabled; with no drive they
    // stay disabled.
    EXPECT_TRUE(t.view.cancelEnabled);
    EXPECT_TRUE(t.view.scanningLabelEnabled);
}

TEST_F(DriveScanTest, OnlyLibrariesLeaveTheExeGroupLineAloneAndLast)
{
    ScratchFolder a;
    CopyFixture(L"version_3_2_0_0.dll", a / L"VL_HOLD.DLL");
    ListDrives({a.path() + L"\\"});

    ScanDrives(t.form);

    // With only libraries found, -EXE  is still printed as the last line, and there are no blank
    // lines and no error section.
    EXPECT_EQ(t.form.FLogData, kScanning + Lines({L"-DLL  ", L"-DLL Found VL_HOLD.DLL (3.2.0.0) in " + a.path() + L"\\",
                                                  L"-EXE  "}));
}

TEST_F(DriveScanTest, NothingFoundPrintsNothing)
{
    ScratchFolder a;
    a.MakeFile(L"Tabrol.exe");
    ListDrives({a.path() + L"\\"});

    ScanDrives(t.form);

    // A lone executable in the root produces no line at all, not even the group lines.
    EXPECT_EQ(t.form.FLogData, kScanning);
    EXPECT_TRUE(t.view.cancelEnabled);
}

TEST_F(DriveScanTest, EmptyDriveListChangesNothing)
{
    // Returning 0 gives the scan no root at all.
    seams->getLogicalDriveStrings = [](DWORD, wchar_t*) -> DWORD { return 0; };
    t.form.FScanErrors->push_back(L"-Error scanning directory C:\\x\\*.ini: boom");

    ScanDrives(t.form);

    EXPECT_EQ(t.form.FLogData, kScanning);  // the settings stage's error is never printed
    EXPECT_FALSE(t.view.cancelEnabled);
    EXPECT_FALSE(t.view.scanningLabelEnabled);
    // With no drive, no message pump runs.
    EXPECT_EQ(t.view.messagePumps, 0);
}

TEST_F(DriveScanTest, NetworkDrivesFollowTheCheckBox)
{
    ScratchFolder local, remote;
    CopyFixture(L"version_3_2_0_0.dll", local / L"GORP.DLL");
    CopyFixture(L"version_3_2_0_0.dll", remote / L"DELVIN32.DLL");
    const std::wstring localRoot = local.path() + L"\\", remoteRoot = remote.path() + L"\\";
    struct Case {
        bool checked;
        std::vector<std::wstring> typesAsked;
        bool remoteScanned;
    };
    // With the box checked, the drive type is asked for every root and the remote one is skipped.
    // With it unchecked, the type is never asked and the remote drive is scanned.
    for (const Case& c : {Case{true, {localRoot, remoteRoot}, false}, Case{false, {}, true}}) {
        // A fresh form for each case, so neither the box state nor the log carries over.
        TestForm u;
        u.view.networkCheckChecked = c.checked;
        ListDrives({localRoot, remoteRoot});
        std::vector<std::wstring> asked;
        seams->getDriveType = [&](const wchar_t* root) -> UINT {
            asked.emplace_back(root);
            return asked.back() == remoteRoot ? DRIVE_REMOTE : DRIVE_FIXED;
        };

        ScanDrives(u.form);

        EXPECT_EQ(asked, c.typesAsked) << "checked " << c.checked;
        EXPECT_EQ(u.form.FLogData.find(L"DELVIN32.DLL") != std::wstring::npos, c.remoteScanned) << "checked " << c.checked;
        EXPECT_NE(u.form.FLogData.find(L"-DLL Found GORP.DLL (3.2.0.0) in " + localRoot), std::wstring::npos);
    }
}

TEST_F(DriveScanTest, CancelInADeepFolderStopsEveryLevelAndTheDriveLoop)
{
    ScratchFolder a, b;
    const std::wstring rootA = a.path() + L"\\";
    CopyFixture(L"version_3_2_0_0.dll", a / L"0\\OBI32.DLL");            // before the press: printed
    CopyFixture(L"version_3_2_0_0.dll", a / L"deep\\1\\2\\3\\YEX.DLL");  // in the folder being scanned
    CopyFixture(L"version_3_2_0_0.dll", a / L"deep\\1\\z\\GORP.DLL");    // later entry of a middle level
    CopyFixture(L"version_3_2_0_0.dll", a / L"z\\GORP.DLL");             // later entry of the root
    CopyFixture(L"version_3_2_0_0.dll", b / L"GORP.DLL");                // next drive
    ListDrives({rootA, b.path() + L"\\"});
    const std::wstring deep = rootA + L"deep\\1\\2\\3\\";
    // Keeps every path shown so that the last one can be checked.
    t.view.recordFileNames = true;
    // Pressing Cancel while the deep folder is shown must stop its own level, the remaining
    // entries of deep\1 and of the root, and drive b.
    t.view.onProcessMessages = [&] {
        if (t.view.fileName == deep)
            t.form.btnCancelClick();
    };

    ScanDrives(t.form);

    EXPECT_EQ(t.form.FLogData,
              kScanning + Lines({L"-DLL  ", L"-DLL Found OBI32.DLL (3.2.0.0) in " + rootA + L"0\\", L"-EXE  "}));
    // The cancelled folder is the last path shown, so no later folder of any level or drive was
    // shown.
    EXPECT_EQ(t.view.fileNamesShown.back(), deep);
}

TEST_F(DriveScanTest, FailureShowingARootIsADriveError)
{
    ScratchFolder a, b;
    const std::wstring rootA = a.path() + L"\\", rootB = b.path() + L"\\";
    CopyFixture(L"version_3_2_0_0.dll", a / L"GORP.DLL");
    CopyFixture(L"version_3_2_0_0.dll", b / L"GORP.DLL");
    ListDrives({rootA, rootB});
    // A throw while root A itself is shown fails the whole drive with a scanning drive error, and
    // drive B is still scanned.
    t.view.onProcessMessages = [&] {
        if (t.view.fileName == rootA)
            throw Error(L"window gone");
    };

    ScanDrives(t.form);

    EXPECT_EQ(t.form.FLogData, kScanning + Lines({L"-DLL  ", L"-DLL Found GORP.DLL (3.2.0.0) in " + rootB, L"-EXE  ", L"",
                                                  L"", L"-Error scanning drive " + rootA + L": window gone"}));
}

// The search of a sleeping or slow drive can block for seconds: meanwhile the field names that drive,
// not a folder of the drive before it held back by the screen-rate interval.
TEST_F(DriveScanTest, EachDriveRootIsInTheFieldBeforeItsSearch)
{
    ScratchFolder a, b;
    a.MakeFolder(L"sub\\deeper");
    b.MakeFolder(L"sub");
    const std::wstring rootA = a.path() + L"\\", rootB = b.path() + L"\\";
    ListDrives({rootA, rootB});
    std::vector<std::wstring> inFieldAtRoots;
    // fileName holds what the scan last passed to the view, and fileNameInControl what the control
    // shows after the screen-rate holding. At each root, the two must agree.
    t.view.onProcessMessages = [&] {
        if (t.view.fileName == rootA || t.view.fileName == rootB)
            inFieldAtRoots.push_back(t.view.fileNameInControl);
    };

    ScanDrives(t.form);

    EXPECT_EQ(inFieldAtRoots, (std::vector<std::wstring>{rootA, rootB}));
    EXPECT_EQ(t.view.fileNameInControl, rootB + L"sub\\");  // the last path, once the scan ends
}

TEST(ScanDrivesRoot, LibraryInADriveRootKeepsTheSingleBackslash)
{
    // The root comes from outside the test and needs a real drive root, so the test skips without
    // it.
    const std::wstring root = ScriptFixture("DORVEX_SCAN_DRIVE_ROOT");
    if (root.empty())
        GTEST_SKIP() << "run through scan_links.sh";
    TestForm t;
    t.form.FLogData = kScanning;
    SeamsOverride seams;
    seams->getLogicalDriveStrings = DriveList({root});

    ScanDrives(t.form);

    // The found line ends with the root exactly as listed, with one backslash and none added.
    EXPECT_EQ(t.form.FLogData, kScanning + Lines({L"-DLL  ", L"-DLL Found KRAMBO3.DLL (10.0.0.2) in " + root, L"-EXE  "}));
}
