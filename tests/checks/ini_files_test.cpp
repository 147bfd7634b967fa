#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>

#include "checks/stages.h"
#include "checks/text_file.h"
#include "common/error.h"
#include "support/fake_view.h"
#include "support/scratch_folder.h"
#include "win/seams.h"
#include "win/system_error.h"
#include "win/unique_handle.h"

namespace {

// A form whose report already holds the stage heading, as in a run.
struct StageForm : TestForm {
    explicit StageForm(std::wstring appData)
    {
        form.FAppData = std::move(appData);
        form.AddToLog(L"[Read ini files]", false, true);
    }
};

std::wstring Framed(const std::wstring& name, const std::wstring& text)
{
    const std::wstring frame(name.length(), L'*');
    return frame + L"\r\n" + name + L"\r\n" + frame + L"\r\n" + text + L"\r\n";
}

}  // namespace

TEST(AppendTextFile, DecodesByByteOrderMarkAndDropsIt)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::wstring text;
    };
    const Case cases[] = {
        {"UTF-8", "\xEF\xBB\xBFlangue=fran\xC3\xA7" "ais\r\n", L"langue=fran\u00E7ais\r\n"},
        {"UTF-16 LE", std::string("\xFF\xFE[\0M\0]\0\r\0\n\0\xAC\x20", 14), L"[M]\r\n\u20AC"},
        {"UTF-16 BE", std::string("\xFE\xFF\0[\0M\0]\x20\xAC", 10), L"[M]\u20AC"},
        {"no mark: the ANSI code page (1252 here)", "Name=Caf\xE9\x80", L"Name=Caf\u00E9\u20AC"},
        {"empty", "", L""},
        {"a mark alone", "\xFF\xFE", L""},
        {"a lone byte after a UTF-16 mark is dropped", std::string("\xFF\xFEh\0i", 5), L"h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        std::wstring text = L"before|";
        AppendTextFile(scratch.MakeFile(L"f.ini", c.bytes), text);
        EXPECT_EQ(text, L"before|" + c.text);
    }
}

TEST(AppendTextFile, FailureMessagesLeaveTheTextAsItWas)
{
    ScratchFolder scratch;
    const std::wstring locked = scratch.MakeFile(L"locked.ini", "x");
    UniqueFile hold(::CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(hold);
    std::wstring tooLong = scratch.path() + L"\\";
    tooLong += std::wstring(260 - tooLong.length(), L'x');
    const struct {
        std::wstring path;
        std::wstring message;
    } cases[] = {
        {tooLong, L"The specified path is too long"},
        {scratch / L"gone.ini", L"The specified file was not found"},
        {scratch / L"gone\\x.ini", L"The specified path was not found"},
        {locked, L"Cannot open file \"" + locked + L"\". " + SystemErrorText(ERROR_SHARING_VIOLATION)},
    };
    for (const auto& c : cases) {
        std::wstring text = L"before";
        try {
            AppendTextFile(c.path, text);
            ADD_FAILURE() << "no failure for " << testing::PrintToString(c.path);
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_EQ(text, L"before");
    }
}

TEST(DumpIniFiles, FramesEveryFileAndCopiesItsText)
{
    ScratchFolder scratch;
    const std::wstring appData = scratch.MakeFolder(L"Roaming");
    scratch.MakeFile(L"Roaming\\Velmora\\empty.ini");
    const std::wstring hidden = scratch.MakeFile(L"Roaming\\Velmora\\hidden.ini", "h=1");
    ASSERT_TRUE(::SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY));
    scratch.MakeFile(L"Roaming\\Velmora\\r\u00E9glages.ini", "\xEF\xBB\xBFlangue=fran\xC3\xA7" "ais");
    scratch.MakeFile(L"Roaming\\Velmora\\settings.ini", std::string("\xFF\xFE[\0M\0]\0\r\0\n\0", 12));
    scratch.MakeFile(L"Roaming\\Velmora\\user.ini", "Name=Caf\xE9\r\n");
    scratch.MakeFolder(L"Roaming\\Velmora\\x.ini");
    scratch.MakeFile(L"Roaming\\Velmora\\notes.txt", "not a settings file");
    StageForm t(appData);

    DumpIniFiles(t.form);

    // Listed in the listing's order (sorted under Wine and on NTFS); a text ending with its own
    // line end leaves an empty line; only a to z are upper-cased and the frame is as long as the name.
    EXPECT_EQ(t.form.FLogData, L"[Read ini files]\r\n" + Framed(L"EMPTY.INI", L"") + Framed(L"HIDDEN.INI", L"h=1") +
                                   Framed(L"R\u00E9GLAGES.INI", L"langue=fran\u00E7ais") +
                                   Framed(L"SETTINGS.INI", L"[M]\r\n") + Framed(L"USER.INI", L"Name=Caf\u00E9\r\n") +
                                   L"\r\n");
    EXPECT_TRUE(t.form.FScanErrors->empty());
    ::SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(DumpIniFiles, WritesNothingWithoutSettingsFiles)
{
    struct Case {
        const char* what;
        const wchar_t* appData;  // below the scratch folder, or the failure text as it stands
        const wchar_t* content;  // made below the scratch folder
        const wchar_t* report;   // after the heading
    };
    const Case cases[] = {
        {"AppData lookup failed", L"Unable to get folder", L"Unable to get folder\\Velmora\\a.ini", L""},
        {"no settings folder", L"Roaming", nullptr, L""},
        {"no *.ini in the folder", L"Roaming", L"Roaming\\Velmora\\a.txt", L""},
        // Every match was a folder: the closing empty line alone.
        {"a folder named x.ini", L"Roaming", L"Roaming\\Velmora\\x.ini\\", L"\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        std::wstring content = c.content ? c.content : L"";
        if (!content.empty() && content.back() == L'\\')
            scratch.MakeFolder(content.substr(0, content.length() - 1));
        else if (!content.empty())
            scratch.MakeFile(content, "a=1");
        const bool failed = c.appData == std::wstring(L"Unable to get folder");
        StageForm t(failed ? c.appData : scratch / c.appData);
        // Taken as a relative folder, the failure text would find the file made for it here.
        wchar_t saved[MAX_PATH + 1];
        ::GetCurrentDirectoryW(MAX_PATH + 1, saved);
        ::SetCurrentDirectoryW(scratch.path().c_str());
        ScopeExit restore([&saved] { ::SetCurrentDirectoryW(saved); });

        DumpIniFiles(t.form);

        EXPECT_EQ(t.form.FLogData, L"[Read ini files]\r\n" + std::wstring(c.report));
        EXPECT_TRUE(t.form.FScanErrors->empty());
    }
}

// The second of three files held open without sharing: the first is listed whole, the second only
// by its framed name, the third not at all, no closing empty line, and one error line.
TEST(DumpIniFiles, LockedFileStopsTheListingWithOneErrorLine)
{
    ScratchFolder scratch;
    const std::wstring folder = scratch.MakeFolder(L"Roaming\\Velmora");
    scratch.MakeFile(L"Roaming\\Velmora\\a.ini", "a=1\r\n");
    const std::wstring locked = scratch.MakeFile(L"Roaming\\Velmora\\b.ini", "b=1\r\n");
    scratch.MakeFile(L"Roaming\\Velmora\\c.ini", "c=1\r\n");
    UniqueFile hold(::CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(hold);
    StageForm t(scratch / L"Roaming\\");  // a trailing delimiter is not doubled

    DumpIniFiles(t.form);

    EXPECT_EQ(t.form.FLogData, L"[Read ini files]\r\n" + Framed(L"A.INI", L"a=1\r\n") + L"*****\r\nB.INI\r\n*****\r\n");
    ASSERT_EQ(t.form.FScanErrors->size(), 1u);
    EXPECT_EQ(t.form.FScanErrors->front(), L"-Error scanning directory " + folder + L"\\*.ini: Cannot open file \"" +
                                               folder + L"\\B.INI\". " + SystemErrorText(ERROR_SHARING_VIOLATION));
}

namespace {

// A file of the given size that takes no disk space (Wine extends it as a sparse file).
void MakeSparseFile(const std::wstring& path, std::uint64_t size)
{
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(file);
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    ASSERT_TRUE(::SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN));
    ASSERT_TRUE(::SetEndOfFile(file.get()));
}

}  // namespace

// Before, a settings file cost five to six times its size in memory, and running out of it lost the
// whole report. Now a file too large to hold is the listing's error line and the stage returns.
TEST(DumpIniFiles, AFileTooLargeForMemoryIsTheErrorLine)
{
    if (sizeof(void*) != 4)
        GTEST_SKIP() << "a 64-bit process would read the whole file: the case is the 32-bit program's";
    const struct {
        const char* what;
        std::uint64_t size;
    } cases[] = {
        {"the buffer for its bytes cannot be had", 1900ull << 20},
        {"larger than the address space", 6ull << 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        const std::wstring folder = scratch.MakeFolder(L"Roaming\\Velmora");
        scratch.MakeFile(L"Roaming\\Velmora\\a.ini", "a=1");
        MakeSparseFile(folder + L"\\huge.ini", c.size);
        StageForm t(scratch / L"Roaming");

        DumpIniFiles(t.form);

        EXPECT_EQ(t.form.FLogData, L"[Read ini files]\r\n" + Framed(L"A.INI", L"a=1") + L"********\r\nHUGE.INI\r\n********\r\n");
        EXPECT_EQ(*t.form.FScanErrors,
                  std::vector<std::wstring>{L"-Error scanning directory " + folder + L"\\*.ini: Not enough memory"});
    }
}

// No real folder fails part-way through a listing (a network share that goes away does): the
// entries listed so far stay, the closing empty line follows as after a complete listing, and the
// error line says the listing was cut short.
TEST(DumpIniFiles, AListingThatFailsPartWayKeepsTheClosingLineAndSaysSo)
{
    ScratchFolder scratch;
    const std::wstring folder = scratch.MakeFolder(L"Roaming\\Velmora");
    scratch.MakeFile(L"Roaming\\Velmora\\a.ini", "a=1");
    scratch.MakeFile(L"Roaming\\Velmora\\b.ini", "b=1");
    SeamsOverride seams;
    seams->findNextFile = [](HANDLE, WIN32_FIND_DATAW*) {
        ::SetLastError(ERROR_NETNAME_DELETED);
        return FALSE;
    };
    StageForm t(scratch / L"Roaming");

    DumpIniFiles(t.form);

    EXPECT_EQ(t.form.FLogData, L"[Read ini files]\r\n" + Framed(L"A.INI", L"a=1") + L"\r\n");
    EXPECT_EQ(*t.form.FScanErrors, std::vector<std::wstring>{L"-Error scanning directory " + folder + L"\\*.ini: " +
                                                             SystemErrorText(ERROR_NETNAME_DELETED)});
}
