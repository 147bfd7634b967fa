/*
 * Tests the write privileges stage. RunWriteTest checks a target folder and creates it one level
 * deep if missing. It then creates VL_TestDirectory and a file inside it, deletes them in reverse
 * order, removes the target only if it created it, and logs each step and a verdict to FLogData.
 * CheckWritePrivileges resolves five special folders through FakeFolders, which answers from the
 * table given; a CSIDL left out of the table makes its lookup fail. It runs the write test on a
 * folder below each, stores the Roaming lookup in FAppData and returns the Local one. Expected
 * logs are built with Lines and PassedOnExisting and compared exactly.
 */
#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstdlib>
#include <cstring>

#include "checks/fake_folders.h"
#include "checks/stages.h"
#include "checks/write_test.h"
#include "support/fake_view.h"
#include "support/scratch_folder.h"
#include "win/system_error.h"

namespace {

// Each line gets CRLF, the last one included, so trailing empty strings become the blank lines
// after a verdict: {"a", ""} gives "a\r\n\r\n".
std::wstring Lines(std::initializer_list<std::wstring> lines)
{
    std::wstring text;
    for (const auto& line : lines)
        text += line + L"\r\n";
    return text;
}

// The report of a successful test on a target that already existed.
std::wstring PassedOnExisting(const std::wstring& t)
{
    const std::wstring d = t + L"\\VL_TestDirectory";
    const std::wstring f = d + L"\\VL_TestFile.txt";
    // No line about the target being removed: a folder that already existed is left in place.
    return Lines({L"- Directory " + t + L" exists", L"- Directory " + d + L" created", L"- File " + f + L" created",
                  L"- File " + f + L" deleted", L"- Directory " + d + L" removed", L"", L"Write test ok!", L"", L""});
}

}  // namespace

TEST(RunWriteTest, ReportsEveryStepAndLeavesTheDiskAsItWas)
{
    // One scratch folder for all five blocks, each in its own subfolder, so leftovers of one block
    // cannot reach another.
    ScratchFolder scratch;

    {
        SCOPED_TRACE("target exists");
        const std::wstring t = scratch.MakeFolder(L"exists\\Velmora");
        TestForm f;
        RunWriteTest(f.form, t);
        EXPECT_EQ(f.form.FLogData, PassedOnExisting(t));
        EXPECT_TRUE(DirectoryExists(t));  // a target that existed is never removed
        EXPECT_FALSE(DirectoryExists(t + L"\\VL_TestDirectory"));
    }
    {
        SCOPED_TRACE("target missing but creatable: created, used and removed again");
        // The parent exists and the target does not, so one CreateDirectory is enough.
        const std::wstring t = scratch.MakeFolder(L"creatable") + L"\\Velmora";
        const std::wstring d = t + L"\\VL_TestDirectory";
        const std::wstring file = d + L"\\VL_TestFile.txt";
        TestForm f;
        RunWriteTest(f.form, t);
        // The target's "created" and "removed" lines frame the test folder's steps; its removal
        // comes last, just before the verdict.
        EXPECT_EQ(f.form.FLogData,
                  Lines({L"- Directory " + t + L" does not exist", L"- Directory " + t + L" created",
                         L"- Directory " + d + L" created", L"- File " + file + L" created", L"- File " + file + L" deleted",
                         L"- Directory " + d + L" removed", L"- Directory " + t + L" removed", L"", L"Write test ok!", L"",
                         L""}));
        EXPECT_FALSE(DirectoryExists(t));
    }
    {
        SCOPED_TRACE("target and its parent missing: one level only is created");
        // Both the parent and the target are missing; the test expects failure rather than
        // creation of the whole chain.
        const std::wstring t = scratch / L"missing\\Velmora";
        TestForm f;
        RunWriteTest(f.form, t);
        EXPECT_EQ(f.form.FLogData, Lines({L"- Directory " + t + L" does not exist", L"- Unable to create directory " + t,
                                          L"", L"WRITE TEST KO!", L"", L""}));
        EXPECT_FALSE(DirectoryExists(scratch / L"missing"));
    }
    {
        SCOPED_TRACE("a file named like the target");
        // A file at the target's path is reported as a missing directory, and creating the
        // directory then fails without touching the file.
        const std::wstring t = scratch.MakeFile(L"file\\Velmora", "data");
        TestForm f;
        RunWriteTest(f.form, t);
        EXPECT_EQ(f.form.FLogData, Lines({L"- Directory " + t + L" does not exist", L"- Unable to create directory " + t,
                                          L"", L"WRITE TEST KO!", L"", L""}));
        EXPECT_TRUE(FileExists(t));
    }
    {
        SCOPED_TRACE("test folder left over from an interrupted run: not ours, neither used nor removed");
        // The test folder already exists, so creating it fails; the run stops with KO and leaves
        // the old file in place.
        const std::wstring t = scratch.MakeFolder(L"leftover\\Velmora");
        const std::wstring d = t + L"\\VL_TestDirectory";
        const std::wstring kept = scratch.MakeFile(L"leftover\\Velmora\\VL_TestDirectory\\VL_TestFile.txt", "old");
        TestForm f;
        RunWriteTest(f.form, t);
        EXPECT_EQ(f.form.FLogData, Lines({L"- Directory " + t + L" exists", L"- Unable to create directory " + d, L"",
                                          L"WRITE TEST KO!", L"", L""}));
        EXPECT_TRUE(FileExists(kept));
    }
}

namespace {

// Five data folders below a scratch folder, each with its target folder present.
struct DataFolders {
    // Members are initialized in declaration order, so scratch must stay first: the initializers
    // below already make folders in it.
    ScratchFolder scratch;
    std::wstring commonDocuments = scratch.MakeFolder(L"Public\\Documents");
    std::wstring commonAppData = scratch.MakeFolder(L"ProgramData");
    std::wstring localAppData = scratch.MakeFolder(L"AppData\\Local");
    std::wstring appData = scratch.MakeFolder(L"AppData\\Roaming");
    std::wstring personal = scratch.MakeFolder(L"Documents");
    DataFolders()
    {
        // The common documents target lies below Public, the parent of the looked-up
        // Public\Documents, not below the looked-up folder itself.
        scratch.MakeFolder(L"Public\\Velmora");
        scratch.MakeFolder(L"ProgramData\\Velmora");
        scratch.MakeFolder(L"AppData\\Local\\Velmora");
        scratch.MakeFolder(L"AppData\\Roaming\\Velmora");
        scratch.MakeFolder(L"Documents\\My Velmora Projects");
    }
};

}  // namespace

TEST(CheckWritePrivileges, FiveRowsInOrderWithTheParentOfCommonDocuments)
{
    DataFolders data;
    FakeFolders folders({{CSIDL_COMMON_DOCUMENTS, data.commonDocuments},
                         {CSIDL_COMMON_APPDATA, data.commonAppData},
                         {CSIDL_LOCAL_APPDATA, data.localAppData},
                         {CSIDL_APPDATA, data.appData},
                         {CSIDL_PERSONAL, data.personal}});
    TestForm t;

    SpecialFolder local = CheckWritePrivileges(t.form);

    // The lookup answers Public\Documents, but the row shows and tests its parent: Public and
    // Public\<name>.
    const std::wstring publicFolder = data.scratch / L"Public";
    // Rows come in a fixed order; each label is followed by "=" and two spaces, then the folder,
    // then that folder's write test.
    EXPECT_EQ(t.form.FLogData,
              L"CSIDL_COMMON_DOCUMENTS =  " + publicFolder + L"\r\n" + PassedOnExisting(publicFolder + L"\\Velmora") +
                  L"CSIDL_COMMON_APPDATA =  " + data.commonAppData + L"\r\n" +
                  PassedOnExisting(data.commonAppData + L"\\Velmora") + L"CSIDL_LOCAL_APPDATA =  " + data.localAppData +
                  L"\r\n" + PassedOnExisting(data.localAppData + L"\\Velmora") + L"CSIDL_APPDATA =  " + data.appData +
                  L"\r\n" + PassedOnExisting(data.appData + L"\\Velmora") + L"CSIDL_PERSONAL =  " + data.personal +
                  L"\r\n" + PassedOnExisting(data.personal + L"\\My Velmora Projects"));
    // FAppData takes the Roaming lookup's text; the Local lookup comes back as the return value
    // instead.
    EXPECT_EQ(t.form.FAppData, data.appData);
    EXPECT_TRUE(local.found);
    EXPECT_EQ(local.text, data.localAppData);
}

// Each failing lookup shows the failure text in its folder line and skips that row's test only.
TEST(CheckWritePrivileges, LookupsFailingOneByOne)
{
    DataFolders data;
    struct Row {
        int csidl;
        const wchar_t* label;
        std::wstring shown;
        std::wstring target;
    };
    const std::wstring publicFolder = data.scratch / L"Public";
    // shown is the folder text in the row's line; target is the folder the write test runs on.
    const Row rows[] = {
        {CSIDL_COMMON_DOCUMENTS, L"CSIDL_COMMON_DOCUMENTS =  ", publicFolder, publicFolder + L"\\Velmora"},
        {CSIDL_COMMON_APPDATA, L"CSIDL_COMMON_APPDATA =  ", data.commonAppData, data.commonAppData + L"\\Velmora"},
        {CSIDL_LOCAL_APPDATA, L"CSIDL_LOCAL_APPDATA =  ", data.localAppData, data.localAppData + L"\\Velmora"},
        {CSIDL_APPDATA, L"CSIDL_APPDATA =  ", data.appData, data.appData + L"\\Velmora"},
        {CSIDL_PERSONAL, L"CSIDL_PERSONAL =  ", data.personal, data.personal + L"\\My Velmora Projects"},
    };
    // Same order as rows; for common documents the answer differs from the shown text because the
    // row uses the parent.
    const std::wstring answers[] = {data.commonDocuments, data.commonAppData, data.localAppData, data.appData,
                                    data.personal};
    for (const Row& failing : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(failing.label)));
        std::map<int, std::wstring> table;
        // The failing CSIDL is left out of the table, which makes FakeFolders fail that lookup
        // alone.
        for (size_t i = 0; i < std::size(rows); ++i) {
            if (rows[i].csidl != failing.csidl)
                table[rows[i].csidl] = answers[i];
        }
        FakeFolders folders(table);
        TestForm t;

        SpecialFolder local = CheckWritePrivileges(t.form);

        std::wstring expected;
        for (const Row& row : rows) {
            if (row.csidl == failing.csidl)
                expected += row.label + std::wstring(L"Unable to get folder\r\n");
            else
                expected += row.label + row.shown + L"\r\n" + PassedOnExisting(row.target);
        }
        EXPECT_EQ(t.form.FLogData, expected);
        // The failure text itself is what reaches FAppData when the Roaming lookup fails.
        EXPECT_EQ(t.form.FAppData, failing.csidl == CSIDL_APPDATA ? L"Unable to get folder" : data.appData);
        EXPECT_EQ(local.found, failing.csidl != CSIDL_LOCAL_APPDATA);
        EXPECT_EQ(local.text, failing.csidl == CSIDL_LOCAL_APPDATA ? L"Unable to get folder" : data.localAppData);
    }
}

namespace {

std::wstring FromEnvironment(const char* name)
{
    // Each byte is widened to one wchar_t; an unset variable gives the empty string, which the
    // caller treats as "skip".
    const char* value = std::getenv(name);
    return value ? std::wstring(value, value + std::strlen(value)) : std::wstring();
}

}  // namespace

// A failure that can only come once the test folder exists, prepared by write_test_failures.sh:
// the test goes on with the steps that still apply (the test folder is removed) and ends with its
// verdict.
TEST(RunWriteTestFailures, TestFileCannotBeCreated)
{
    // The variable names a target prepared outside the test, where the test folder can be made but
    // no file inside it.
    const std::wstring t = FromEnvironment("DORVEX_WRITE_TEST_NO_INODES");
    if (t.empty())
        GTEST_SKIP() << "run through write_test_failures.sh";
    const std::wstring d = t + L"\\VL_TestDirectory";
    TestForm test;
    RunWriteTest(test.form, t);
    // After the file fails, the test folder is still removed before the KO verdict, with no lines
    // for the file's deletion.
    EXPECT_EQ(test.form.FLogData,
              Lines({L"- Directory " + t + L" exists", L"- Directory " + d + L" created",
                     L"- Unable to create file " + d + L"\\VL_TestFile.txt", L"- Directory " + d + L" removed", L"",
                     L"WRITE TEST KO!", L"", L""}));
    EXPECT_FALSE(DirectoryExists(d));
}
