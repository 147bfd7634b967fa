/*
 * Tests the VirtualStore stage and the deletes beneath it. CheckVirtualStore takes the Program
 * Files and Local AppData lookups as text and found-flag pairs. It deletes the copy below
 * VirtualStore named by the first folder under the drive, writing a line per attempt and then
 * closing lines. DeleteVirtualStoreFolder deletes root\name and reports that it was deleted, could
 * not be deleted, or hit an error. DeleteFolderTree throws Error for unusable paths before
 * touching the disk. Each test builds its tree in its own ScratchFolder, runs the call on a
 * TestForm, compares FLogData exactly and then checks which files survive.
 */
#include <gtest/gtest.h>

#include "checks/folder_tree_delete.h"
#include "checks/stages.h"
#include "checks/virtual_store.h"
#include "common/error.h"
#include "support/fake_view.h"
#include "support/scratch_folder.h"
#include "win/system_error.h"
#include "win/unique_handle.h"

namespace {

// Ends every run of the stage, after any report lines, whether or not anything was deleted.
const wchar_t kClosing[] = L"\r\nVirtualStore checked!\r\n\r\n\r\n";

// A form whose report already holds the stage heading, as in a run.
struct StageForm : TestForm {
    // Expected texts therefore begin with the heading followed by CRLF, which this call leaves in
    // FLogData.
    StageForm() { form.AddToLog(L"[Check VirtualStore]", false, true); }
};

// A folder of exactly the given length below the scratch folder, made with the long-path prefix
// so that Windows accepts it at any length.
std::wstring FolderOfLength(const ScratchFolder& scratch, size_t length)
{
    // length must be at least base.length(), or the unsigned subtraction below wraps; the
    // long-path tests pass 247 and 248.
    std::wstring base = scratch.path() + L"\\";
    // With a 40-character base and length 248, this appends 208 'x' characters, so path.size() is
    // exactly 248.
    std::wstring path = base + std::wstring(length - base.length(), L'x');
    ::CreateDirectoryW((L"\\\\?\\" + path).c_str(), nullptr);
    return path;
}

void MakeLongPathFile(const std::wstring& path)
{
    // CREATE_NEW fails if the file already exists; UniqueFile closes the handle on return, leaving
    // an empty file, so callers check FileExists themselves.
    UniqueFile file(::CreateFileW((L"\\\\?\\" + path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
}

}  // namespace

TEST(CheckVirtualStore, DeletesTheCopyNamedByTheFirstFolderBelowTheDrive)
{
    struct Case {
        const wchar_t* programFiles;
        const wchar_t* copy;   // below VirtualStore: deleted
        const wchar_t* decoy;  // below VirtualStore: kept
    };
    // Trace: C:\Program Files (x86) has Program Files (x86) as its first folder, so the copy is
    // VirtualStore\Program Files (x86)\<name>; the decoy's extra letter shows names are matched
    // whole, not by prefix.
    const Case cases[] = {
        {L"C:\\Program Files (x86)", L"Program Files (x86)\\Velmora", L"Program Files (x86)\\VelmoraX"},
        // Only the first level counts, not the whole Program Files path.
        {L"D:\\Apps\\Program Files", L"Apps\\Velmora", L"Apps\\Program Files\\Velmora"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.programFiles)));
        ScratchFolder scratch;
        const std::wstring local = scratch.MakeFolder(L"Local");
        const std::wstring copy = local + L"\\VirtualStore\\" + c.copy;
        // The file makes the copy non-empty, so the delete has to remove its content before the
        // folder itself.
        scratch.MakeFile(L"Local\\VirtualStore\\" + std::wstring(c.copy) + L"\\OPTIONS.INI", "[Main]");
        const std::wstring decoy = scratch.MakeFile(L"Local\\VirtualStore\\" + std::wstring(c.decoy) + L"\\keep.txt", "k");
        StageForm t;

        CheckVirtualStore(t.form, {c.programFiles, true}, {local, true});

        // Exactly one line, with the copy's full path, sits between the heading and the closing
        // lines.
        EXPECT_EQ(t.form.FLogData, L"[Check VirtualStore]\r\n-Directory " + copy + L" deleted\r\n" + kClosing);
        EXPECT_FALSE(DirectoryExists(copy));
        EXPECT_TRUE(FileExists(decoy));
    }
}

TEST(CheckVirtualStore, WritesOnlyTheClosingLinesWhenThereIsNothingToDelete)
{
    struct Case {
        const char* what;
        bool programFilesFound;
        bool localFound;
        bool copyIsFile;
    };
    // A failed lookup carries the text "Unable to get folder" with found false; no path may be
    // built from that text.
    const Case cases[] = {
        {"no copy", true, true, false},
        {"a file where the copy would be: untouched, no line", true, true, true},
        {"Program Files lookup failed", false, true, false},
        {"Local AppData lookup failed", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        const std::wstring local = scratch.MakeFolder(L"Local");
        const std::wstring copy = local + L"\\VirtualStore\\Program Files\\Velmora";
        std::wstring kept;
        // With a failed lookup, a real copy is placed, so its survival shows the stage touched
        // nothing.
        if (c.copyIsFile)
            kept = scratch.MakeFile(L"Local\\VirtualStore\\Program Files\\Velmora", "x");
        else if (!c.programFilesFound || !c.localFound)
            kept = scratch.MakeFile(L"Local\\VirtualStore\\Program Files\\Velmora\\a.txt", "x");
        StageForm t;

        CheckVirtualStore(t.form, {c.programFilesFound ? L"C:\\Program Files" : L"Unable to get folder", c.programFilesFound},
                          {c.localFound ? local : L"Unable to get folder", c.localFound});

        // In all four cases nothing is written between the heading and the closing lines.
        EXPECT_EQ(t.form.FLogData, L"[Check VirtualStore]\r\n" + std::wstring(kClosing));
        // kept stays empty in the "no copy" case, where there is nothing to check.
        if (!kept.empty()) {
            EXPECT_TRUE(FileExists(kept));
        }
    }
}

// A ".." step climbs out of the VirtualStore: here to the program's own folder in Local AppData.
TEST(CheckVirtualStore, StepOutOfTheStoreDeletesNothing)
{
    ScratchFolder scratch;
    const std::wstring local = scratch.MakeFolder(L"Local");
    scratch.MakeFolder(L"Local\\VirtualStore");
    const std::wstring kept = scratch.MakeFile(L"Local\\Velmora\\keep.txt", "k");
    StageForm t;

    // The first folder below the drive is "..", so the target is VirtualStore\..\<name>, which
    // resolves to Local\<name> beside the store.
    CheckVirtualStore(t.form, {L"C:\\..", true}, {local, true});

    // The report keeps the unresolved path as it was built, with the ".." step in it.
    EXPECT_EQ(t.form.FLogData, L"[Check VirtualStore]\r\n-Unable to delete directory " + local +
                                   L"\\VirtualStore\\..\\Velmora\r\n" + kClosing);
    EXPECT_TRUE(FileExists(kept));
}

TEST(DeleteVirtualStoreFolder, DeletesReadOnlyHiddenAndSystemEntriesInNestedFolders)
{
    ScratchFolder scratch;
    const std::wstring p = scratch.MakeFolder(L"VirtualStore\\Velmora");
    // Each pass goes one "sub" deeper and sets the attribute on both the new folder and its file,
    // ending with all three attributes at the fourth level.
    const DWORD attributes[] = {FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM,
                                FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM};
    std::wstring nested = L"VirtualStore\\Velmora";
    for (DWORD attribute : attributes) {
        nested += L"\\sub";
        std::wstring file = scratch.MakeFile(nested + L"\\file.txt", "x");
        ASSERT_TRUE(::SetFileAttributesW(file.c_str(), attribute));
        ::SetFileAttributesW((scratch / nested).c_str(), attribute);
    }
    // Neighbours whose names begin like the folder's must survive.
    const std::wstring neighbours[] = {scratch.MakeFile(L"VirtualStore\\VelmoraX\\keep.txt", "k"),
                                       scratch.MakeFile(L"VirtualStore\\Velmora.txt", "k"),
                                       scratch.MakeFile(L"VirtualStore\\keep.txt", "k")};
    TestForm t;

    // The root and the name are passed apart; the deleted folder is root\name.
    DeleteVirtualStoreFolder(t.form, scratch / L"VirtualStore", L"Velmora");

    // A full delete reports one line for the top folder only, none for the entries below it.
    EXPECT_EQ(t.form.FLogData, L"-Directory " + p + L" deleted\r\n");
    EXPECT_FALSE(DirectoryExists(p));
    for (const auto& kept : neighbours)
        EXPECT_TRUE(FileExists(kept)) << testing::PrintToString(kept);
}

// A file held open without sharing cannot go: everything else does, the folder stays and says so.
TEST(DeleteVirtualStoreFolder, FileHeldOpenKeepsTheFolder)
{
    ScratchFolder scratch;
    const std::wstring p = scratch.MakeFolder(L"Velmora");
    const std::wstring before = scratch.MakeFile(L"Velmora\\sub\\a.txt", "a");
    const std::wstring locked = scratch.MakeFile(L"Velmora\\sub\\b.txt", "b");
    const std::wstring after = scratch.MakeFile(L"Velmora\\sub\\c.txt", "c");
    const std::wstring later = scratch.MakeFile(L"Velmora\\z\\d.txt", "d");
    // Share mode 0 makes every other open of b.txt fail while hold lives, so that file cannot be
    // deleted.
    UniqueFile hold(::CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(hold);
    TestForm t;

    DeleteVirtualStoreFolder(t.form, scratch.path(), L"Velmora");

    // The one failure yields a single "Unable to delete" line for the top folder, not a line per
    // file.
    EXPECT_EQ(t.form.FLogData, L"-Unable to delete directory " + p + L"\r\n");
    EXPECT_TRUE(FileExists(locked));
    // The delete carries on past the locked file: its later sibling and the later folder z are
    // gone too.
    EXPECT_FALSE(FileExists(before));
    EXPECT_FALSE(FileExists(after));
    EXPECT_FALSE(DirectoryExists(scratch / L"Velmora\\z"));
}

// A path the delete refuses is reported with its own line, and nothing below it is touched.
TEST(DeleteVirtualStoreFolder, RefusedPathIsReportedAndKept)
{
    ScratchFolder scratch;
    const std::wstring p = FolderOfLength(scratch, 248);
    const std::wstring kept = p + L"\\keep.txt";
    MakeLongPathFile(kept);
    ASSERT_TRUE(FileExists(kept));
    TestForm t;

    // The name is p's tail after the scratch path and its separator, so root\name rebuilds exactly
    // the 248-character path.
    DeleteVirtualStoreFolder(t.form, scratch.path(), p.substr(scratch.path().size() + 1));

    // A refused path gets the "Error trying" wording, unlike the "Unable to delete" line of a
    // partly failed delete.
    EXPECT_EQ(t.form.FLogData, L"-Error trying to delete directory " + p + L"\r\n");
    EXPECT_TRUE(FileExists(kept));
}

// Every unusable path is refused before anything is deleted: a canary beside or below it survives.
TEST(DeleteFolderTree, RefusesUnusablePathsBeforeDeletingAnything)
{
    ScratchFolder scratch;
    const std::wstring folder = scratch.MakeFolder(L"Velmora");
    const std::wstring canary = scratch.MakeFile(L"Velmora\\canary.txt", "c");
    const std::wstring file = scratch.MakeFile(L"file.txt", "f");
    const std::wstring tooLong = FolderOfLength(scratch, 248);
    const std::wstring longCanary = tooLong + L"\\canary.txt";
    MakeLongPathFile(longCanary);
    ASSERT_TRUE(FileExists(longCanary));

    // An existing file, a missing path, the empty string, a 248-character folder, names holding
    // characters Windows forbids in names, and a trailing tab.
    const std::wstring refused[] = {
        file,
        scratch / L"missing",
        L"",
        tooLong,
        // Wildcards would make the listing match the real folder.
        scratch / L"Velm*",
        scratch / L"Velmor?",
        scratch / L"Velmora|",
        scratch / L"<Velmora>",
        scratch / L"\"Velmora\"",
        folder + L"\t",
    };
    for (const auto& path : refused) {
        // Each path must throw Error; the canaries are checked only after all calls, so no refused
        // call deleted anything.
        EXPECT_THROW(DeleteFolderTree(path), Error) << testing::PrintToString(path);
    }
    EXPECT_TRUE(FileExists(canary));
    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(FileExists(longCanary));
}

TEST(DeleteFolderTree, AcceptsAPathJustBelowTheLimit)
{
    ScratchFolder scratch;
    // A 247-character folder, one below the refused length, holding a file made through the
    // long-path prefix.
    const std::wstring folder = FolderOfLength(scratch, 247);
    MakeLongPathFile(folder + L"\\f.txt");

    DeleteFolderTree(folder);

    // The folder goes along with its file, so 247 characters passes the checks that refuse 248.
    EXPECT_FALSE(DirectoryExists(folder));
}
