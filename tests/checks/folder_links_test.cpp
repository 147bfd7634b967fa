#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "checks/virtual_store.h"
#include "support/fake_view.h"
#include "sysinfo/file_version.h"
#include "win/system_error.h"

// Windows calls cannot make links under Wine, so link_cases.sh lays out a tree with Unix symlinks
// in a folder beside the test program and names that folder in DORVEX_LINK_FIXTURE:
//   outside\keep.txt, outside-top\keep.txt      what the links point at
//   store\keep.txt                               beside the folder, reached through the loop
//   store\Velmora\a.txt, store\Velmora\sub\z.txt  ordinary content
//   store\Velmora\sub\dirlink -> outside          link to a folder with a file
//   store\Velmora\loop -> store                   link to an ancestor
//   top\Velmora -> outside-top                    the folder itself is a link
// Wine 8 follows a folder link in RemoveDirectoryW, which fails on the non-empty targets here, so
// the links stay and the folder is reported as not deleted; Windows would remove the links.
// Links to files cannot be tried: Wine 8 lists a Unix symlink to a file as a plain file (no
// reparse-point attribute) and deleting it deletes its target, whereas Windows deletes the link.

namespace {

std::wstring LinkFixture()
{
    const char* name = std::getenv("DORVEX_LINK_FIXTURE");
    if (!name)
        return {};
    const std::wstring program = ProgramFilePath();
    return program.substr(0, program.rfind(L'\\') + 1) + std::wstring(name, name + std::strlen(name));
}

}  // namespace

TEST(DeleteVirtualStoreFolderLinks, WhatLinksPointAtSurvives)
{
    const std::wstring root = LinkFixture();
    if (root.empty())
        GTEST_SKIP() << "run through link_cases.sh";
    const std::wstring p = root + L"\\store\\Velmora";
    ASSERT_TRUE(DirectoryExists(p + L"\\sub\\dirlink"));
    TestForm t;

    DeleteVirtualStoreFolder(t.form, p);

    EXPECT_EQ(t.form.FLogData, L"-Unable to delete directory " + p + L"\r\n");
    EXPECT_TRUE(FileExists(root + L"\\outside\\keep.txt"));
    EXPECT_TRUE(FileExists(root + L"\\store\\keep.txt"));
    EXPECT_FALSE(FileExists(p + L"\\a.txt"));
    EXPECT_FALSE(FileExists(p + L"\\sub\\z.txt"));
}

TEST(DeleteVirtualStoreFolderLinks, FolderThatIsALinkIsNotEmptied)
{
    const std::wstring root = LinkFixture();
    if (root.empty())
        GTEST_SKIP() << "run through link_cases.sh";
    const std::wstring p = root + L"\\top\\Velmora";
    ASSERT_TRUE(DirectoryExists(p));
    TestForm t;

    DeleteVirtualStoreFolder(t.form, p);

    EXPECT_EQ(t.form.FLogData, L"-Unable to delete directory " + p + L"\r\n");
    EXPECT_TRUE(FileExists(root + L"\\outside-top\\keep.txt"));
}
