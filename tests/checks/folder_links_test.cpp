#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "checks/stages.h"
#include "checks/virtual_store.h"
#include "support/fake_view.h"
#include "sysinfo/file_version.h"
#include "win/system_error.h"

// Windows calls cannot make links under Wine, so link_cases.sh lays out a tree with Unix symlinks
// in a folder beside the test program and names that folder in DORVEX_LINK_FIXTURE:
//   outside\keep.txt                              what a link inside the copy points at
//   store\keep.txt                                beside the copy, reached through the loop
//   store\Velmora\a.txt, store\Velmora\sub\z.txt  ordinary content
//   store\Velmora\sub\dirlink -> outside          link to a folder with a file
//   store\Velmora\loop -> store                   link to an ancestor
//   levels\<level>\Local\VirtualStore\Program Files (x86)\Velmora, with a link at one level,
//     pointing into real\<level>: VirtualStore itself, Program Files (x86), the copy, and the copy
//     pointing at an empty folder
//   levels\moved\Local -> moved                   Local AppData itself is a link
// Wine 8 follows a folder link in RemoveDirectoryW (fails on a non-empty target, removes an empty
// one), so the links inside the copy stay and the copy is reported as not deleted; Windows would
// remove them. Links to files cannot be tried: Wine 8 lists a Unix symlink to a file as a plain file
// (no reparse-point attribute) and deleting it deletes its target, whereas Windows deletes the link.

namespace {

std::wstring LinkFixture()
{
    const char* name = std::getenv("DORVEX_LINK_FIXTURE");
    if (!name)
        return {};
    const std::wstring program = ProgramFilePath();
    return program.substr(0, program.rfind(L'\\') + 1) + std::wstring(name, name + std::strlen(name));
}

const wchar_t kClosing[] = L"\r\nVirtualStore checked!\r\n\r\n\r\n";

}  // namespace

TEST(DeleteVirtualStoreFolderLinks, WhatLinksPointAtSurvives)
{
    const std::wstring root = LinkFixture();
    if (root.empty())
        GTEST_SKIP() << "run through link_cases.sh";
    const std::wstring p = root + L"\\store\\Velmora";
    ASSERT_TRUE(DirectoryExists(p + L"\\sub\\dirlink"));
    TestForm t;

    DeleteVirtualStoreFolder(t.form, root + L"\\store", L"Velmora");

    EXPECT_EQ(t.form.FLogData, L"-Unable to delete directory " + p + L"\r\n");
    EXPECT_TRUE(FileExists(root + L"\\outside\\keep.txt"));
    EXPECT_TRUE(FileExists(root + L"\\store\\keep.txt"));
    EXPECT_FALSE(FileExists(p + L"\\a.txt"));
    EXPECT_FALSE(FileExists(p + L"\\sub\\z.txt"));
}

// A link anywhere from VirtualStore down to the copy leads out of the VirtualStore, for example to
// the real program folder: nothing is deleted and the copy is reported as not deleted.
TEST(DeleteVirtualStoreFolderLinks, LinkOnTheWayToTheCopyDeletesNothing)
{
    const std::wstring root = LinkFixture();
    if (root.empty())
        GTEST_SKIP() << "run through link_cases.sh";
    struct Case {
        const wchar_t* level;
        const wchar_t* kept;  // below real\<level>; empty: the folder itself
    };
    const Case cases[] = {
        {L"store", L"\\Program Files (x86)\\Velmora\\keep.txt"},
        {L"programs", L"\\Velmora\\keep.txt"},
        {L"copy", L"\\keep.txt"},
        {L"copy-empty", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.level)));
        const std::wstring local = root + L"\\levels\\" + c.level + L"\\Local";
        const std::wstring p = local + L"\\VirtualStore\\Program Files (x86)\\Velmora";
        ASSERT_TRUE(DirectoryExists(p));
        TestForm t;

        CheckVirtualStore(t.form, {L"C:\\Program Files (x86)", true}, {local, true});

        EXPECT_EQ(t.form.FLogData, L"-Unable to delete directory " + p + L"\r\n" + kClosing);
        const std::wstring kept = root + L"\\real\\" + c.level + c.kept;
        EXPECT_TRUE(*c.kept ? FileExists(kept) : DirectoryExists(kept)) << testing::PrintToString(kept);
    }
}

// The check starts at VirtualStore: a Local AppData that is itself a link is where Windows keeps it.
TEST(DeleteVirtualStoreFolderLinks, LinkedLocalAppDataStillHasItsCopyDeleted)
{
    const std::wstring root = LinkFixture();
    if (root.empty())
        GTEST_SKIP() << "run through link_cases.sh";
    const std::wstring local = root + L"\\levels\\moved\\Local";
    const std::wstring p = local + L"\\VirtualStore\\Program Files (x86)\\Velmora";
    ASSERT_TRUE(DirectoryExists(p));
    TestForm t;

    CheckVirtualStore(t.form, {L"C:\\Program Files (x86)", true}, {local, true});

    EXPECT_EQ(t.form.FLogData, L"-Directory " + p + L" deleted\r\n" + kClosing);
    EXPECT_FALSE(DirectoryExists(p));
}
