/*
 * Checks how ProbeDataFolder settles the program's data folder. Local application data is
 * preferred over common application data, which is preferred over common documents. A Velmora
 * folder is made below the first base folder that exists. The temporary folder is used when
 * Velmora cannot be made or a TestWrite.txt is already in it. Both lookups go through seams that
 * answer from the fixture's map and its temp text, so every file touched lies inside one scratch
 * folder.
 */
#include "sysinfo/data_folder.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <map>

#include "support/scratch_folder.h"
#include "win/seams.h"
#include "win/system_error.h"

namespace {

// Special folders and the temporary folder below a scratch folder, through the seams.
class DataFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        temp = scratch.MakeFolder(L"Temp") + L"\\";
        // A CSIDL missing from folders fails with E_FAIL, like a lookup the system cannot answer.
        // wcscpy_s is told that the buffer holds 1025 units.
        seams->getFolderPath = [this](int csidl, wchar_t* path) -> HRESULT {
            auto it = folders.find(csidl);
            if (it == folders.end())
                return E_FAIL;
            wcscpy_s(path, 1025, it->second.c_str());
            return S_OK;
        };
        // Answers like GetTempPathW: the size with the null when the buffer is short, otherwise
        // the length without it. Every call is counted.
        seams->getTempPath = [this](DWORD length, wchar_t* buffer) -> DWORD {
            ++tempLookups;
            if (temp.size() + 1 > length)
                return static_cast<DWORD>(temp.size() + 1);
            wcscpy_s(buffer, length, temp.c_str());
            return static_cast<DWORD>(temp.size());
        };
    }

    // Declared before seams, so the seams are restored before the scratch folder is removed.
    ScratchFolder scratch;
    SeamsOverride seams;
    std::map<int, std::wstring> folders;
    std::wstring temp;
    int tempLookups = 0;
};

TEST_F(DataFolderTest, CreatesVelmoraBelowLocalAppDataAndLeavesNoProbeFile)
{
    folders[CSIDL_LOCAL_APPDATA] = scratch.MakeFolder(L"Local");
    folders[CSIDL_COMMON_APPDATA] = scratch.MakeFolder(L"Common");
    folders[CSIDL_COMMON_DOCUMENTS] = scratch.MakeFolder(L"Documents");

    ProbeDataFolder();

    EXPECT_EQ(DataFolder(), scratch / L"Local\\Velmora\\");
    EXPECT_TRUE(DirectoryExists(scratch / L"Local\\Velmora"));
    EXPECT_FALSE(FileExists(scratch / L"Local\\Velmora\\TestWrite.txt"));
    EXPECT_FALSE(DirectoryExists(scratch / L"Common\\Velmora"));
    // A working base folder never asks for the temp path.
    EXPECT_EQ(tempLookups, 0);
}

TEST_F(DataFolderTest, ExistingVelmoraFolderIsKept)
{
    folders[CSIDL_LOCAL_APPDATA] = scratch.MakeFolder(L"Local");
    const std::wstring kept = scratch.MakeFile(L"Local\\Velmora\\settings.ini", "x");

    ProbeDataFolder();

    EXPECT_EQ(DataFolder(), scratch / L"Local\\Velmora\\");
    EXPECT_TRUE(FileExists(kept));
    EXPECT_FALSE(FileExists(scratch / L"Local\\Velmora\\TestWrite.txt"));
}

// The local folder's path is returned but the folder does not exist; documents are present too.
TEST_F(DataFolderTest, OnlyCommonAppDataPresent)
{
    // The lookup succeeds with a path that does not exist. The choice moves on to common
    // application data, and the missing folder is not created.
    folders[CSIDL_LOCAL_APPDATA] = scratch / L"Missing";
    folders[CSIDL_COMMON_APPDATA] = scratch.MakeFolder(L"Common");
    folders[CSIDL_COMMON_DOCUMENTS] = scratch.MakeFolder(L"Documents");

    ProbeDataFolder();

    EXPECT_EQ(DataFolder(), scratch / L"Common\\Velmora\\");
    EXPECT_TRUE(DirectoryExists(scratch / L"Common\\Velmora"));
    EXPECT_FALSE(DirectoryExists(scratch / L"Missing"));
    EXPECT_FALSE(DirectoryExists(scratch / L"Documents\\Velmora"));
}

// A failed lookup is "not found": the choice goes on instead of settling on an empty path, which
// would put the folder at the root of the current drive.
TEST_F(DataFolderTest, FailedLookupsAreSkipped)
{
    folders[CSIDL_COMMON_DOCUMENTS] = scratch.MakeFolder(L"Documents");

    const BaseFolderChoice choice = ChooseBaseFolder();
    EXPECT_TRUE(choice.found);
    EXPECT_EQ(choice.path, scratch / L"Documents");

    ProbeDataFolder();
    EXPECT_EQ(DataFolder(), scratch / L"Documents\\Velmora\\");
}

TEST_F(DataFolderTest, NoBaseFolderLeavesItEmptyWithoutTemp)
{
    folders[CSIDL_LOCAL_APPDATA] = scratch / L"Missing1";
    folders[CSIDL_COMMON_APPDATA] = scratch / L"Missing2";

    EXPECT_FALSE(ChooseBaseFolder().found);
    ProbeDataFolder();

    // With no base folder, the data folder stays empty and the temp path is not tried either.
    EXPECT_EQ(DataFolder(), L"");
    EXPECT_EQ(tempLookups, 0);
    EXPECT_FALSE(DirectoryExists(scratch / L"Missing1"));
}

// A file named Velmora stops the folder from being created.
TEST_F(DataFolderTest, FolderThatCannotBeCreatedFallsBackToTemp)
{
    folders[CSIDL_LOCAL_APPDATA] = scratch.MakeFolder(L"Local");
    const std::wstring blocker = scratch.MakeFile(L"Local\\Velmora", "not a folder");

    ProbeDataFolder();

    EXPECT_EQ(DataFolder(), temp);
    EXPECT_TRUE(FileExists(blocker));
}

TEST_F(DataFolderTest, StaleProbeFileIsLeftAloneAndTempIsUsed)
{
    folders[CSIDL_LOCAL_APPDATA] = scratch.MakeFolder(L"Local");
    const std::wstring stale = scratch.MakeFile(L"Local\\Velmora\\TestWrite.txt", "left by someone");

    ProbeDataFolder();

    EXPECT_EQ(DataFolder(), temp);
    ASSERT_TRUE(FileExists(stale));
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    ASSERT_TRUE(::GetFileAttributesExW(stale.c_str(), GetFileExInfoStandard, &data));
    // 15 is the length of the text written above, showing that the existing probe file was neither
    // rewritten nor removed.
    EXPECT_EQ(data.nFileSizeLow, 15u);
}

TEST_F(DataFolderTest, FallbackIsEmptyWhenTempDoesNotFit)
{
    folders[CSIDL_LOCAL_APPDATA] = scratch.MakeFolder(L"Local");
    scratch.MakeFile(L"Local\\Velmora\\TestWrite.txt");
    // 3 + 300 + 1 = 304 units, so the seam answers 305 when the caller's buffer is shorter. The
    // empty result and the single lookup show that the fallback asks once and gives up.
    temp = L"C:\\" + std::wstring(300, L'x') + L"\\";

    ProbeDataFolder();

    EXPECT_EQ(DataFolder(), L"");
    EXPECT_EQ(tempLookups, 1);
}

}  // namespace
