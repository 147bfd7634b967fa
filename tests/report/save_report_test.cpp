#include <gtest/gtest.h>

#include <windows.h>
#include <cderr.h>
#include <commdlg.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "run/main_form.h"
#include "report/cipher.h"
#include "report/report_key_text.h"
#include "report/save_report.h"
#include "support/fake_view.h"
#include "support/scratch_folder.h"
#include "win/seams.h"
#include "win/unique_handle.h"

namespace {

const HWND kOwner = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));

// A view with a window handle, to see that the dialog and the message box are owned by it.
class OwnedView : public FakeView {
public:
    HWND Handle() override { return kOwner; }
};

struct ShownMessage {
    HWND owner;
    std::wstring text;
    std::wstring caption;
    UINT type;
};

// What the dialog was given, copied while the call is under way.
struct DialogSettings {
    DWORD structSize = 0;
    HWND owner = nullptr;
    std::wstring defaultExtension;
    std::wstring fileName;
    DWORD fileNameCapacity = 0;
    std::wstring filter;  // with its embedded and closing zeros
    DWORD filterIndex = 0;
    std::wstring initialFolder;
    std::wstring title;
    DWORD flags = 0;
};

std::wstring Text(const wchar_t* text)
{
    return text ? std::wstring(text) : std::wstring(L"(null)");
}

std::wstring FilterList(const wchar_t* filter)
{
    if (!filter)
        return L"(null)";
    const wchar_t* end = filter;
    while (end[0] || end[1])
        ++end;
    return std::wstring(filter, end + 2);
}

std::string ReadBytes(const std::wstring& path)
{
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file)
        return "(cannot open)";
    std::string bytes(::GetFileSize(file.get(), nullptr), '\0');
    DWORD read = 0;
    ::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    bytes.resize(read);
    return bytes;
}

std::vector<std::wstring> Entries(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    UniqueFind find(::FindFirstFileW((folder + L"\\*").c_str(), &entry));
    if (find) {
        do {
            std::wstring name = entry.cFileName;
            if (name != L"." && name != L"..")
                names.push_back(name);
        } while (::FindNextFileW(find.get(), &entry));
    }
    return names;
}

std::string Ansi(const std::wstring& text)
{
    int length = ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), ansi.data(), length, nullptr, nullptr);
    return ansi;
}

class SaveReportTest : public ::testing::Test {
protected:
    SaveReportTest()
    {
        form.FLogData = L"Dorvex.exe, version 1.0.0.1\r\n\r\nPerformed on: 01/02/2024\r\n";
        seams->getCurrentDirectory = [this](DWORD length, wchar_t* buffer) -> DWORD {
            if (length <= scratch.path().size())
                return static_cast<DWORD>(scratch.path().size() + 1);
            scratch.path().copy(buffer, scratch.path().size());
            buffer[scratch.path().size()] = L'\0';
            return static_cast<DWORD>(scratch.path().size());
        };
        seams->messageBox = [this](HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
            messages.push_back({owner, Text(text), Text(caption), type});
            return IDOK;
        };
        seams->commDlgExtendedError = [this] { return dialogError; };
        // Pauses between tries are counted, not slept.
        seams->sleep = [this](DWORD milliseconds) { waits.push_back(milliseconds); };
        // Unless a test picks a file, the user dismisses the dialog.
        seams->getSaveFileName = [this](OPENFILENAMEW* dialog) {
            Capture(*dialog);
            return FALSE;
        };
    }

    void Capture(const OPENFILENAMEW& dialog)
    {
        settings.structSize = dialog.lStructSize;
        settings.owner = dialog.hwndOwner;
        settings.defaultExtension = Text(dialog.lpstrDefExt);
        settings.fileName = Text(dialog.lpstrFile);
        settings.fileNameCapacity = dialog.nMaxFile;
        settings.filter = FilterList(dialog.lpstrFilter);
        settings.filterIndex = dialog.nFilterIndex;
        settings.initialFolder = Text(dialog.lpstrInitialDir);
        settings.title = Text(dialog.lpstrTitle);
        settings.flags = dialog.Flags;
    }

    // The user confirms the dialog with this full path.
    void Choose(const std::wstring& path)
    {
        seams->getSaveFileName = [this, path](OPENFILENAMEW* dialog) {
            Capture(*dialog);
            if (path.size() >= dialog->nMaxFile)
                return FALSE;
            path.copy(dialog->lpstrFile, path.size());
            dialog->lpstrFile[path.size()] = L'\0';
            return TRUE;
        };
    }

    ScratchFolder scratch;
    SeamsOverride seams;
    OwnedView view;
    TfrmMain form{view};
    DialogSettings settings;
    std::vector<ShownMessage> messages;
    std::vector<DWORD> waits;
    DWORD dialogError = 0;

    DWORD Waited() const { return std::accumulate(waits.begin(), waits.end(), DWORD{0}); }

    // The saved file holds the report, and nothing but it is left in its folder.
    void ExpectSaved(const std::wstring& path, const std::wstring& folder)
    {
        EXPECT_TRUE(messages.empty());
        const std::string saved = ReadBytes(path);
        EXPECT_EQ(saved.size(), Ansi(form.FLogData).size());
        EXPECT_TRUE(DecryptReport(saved, ReportKeyText(), "", "SHA1") == Ansi(form.FLogData));
        EXPECT_EQ(Entries(folder), std::vector<std::wstring>{path.substr(path.rfind(L'\\') + 1)});
    }

    // One failure box: "Error saving file <path> : " and this message text, or a message that begins
    // with it when `exact` is false.
    void ExpectFailure(const std::wstring& path, const std::wstring& message, bool exact = true)
    {
        ASSERT_EQ(messages.size(), 1u);
        const std::wstring text = L"Error saving file " + path + L" : " + message;
        if (exact) {
            EXPECT_EQ(messages[0].text, text);
        } else {
            EXPECT_EQ(messages[0].text.substr(0, text.size()), text);
            EXPECT_GT(messages[0].text.size(), text.size()) << "no system text";
        }
        EXPECT_EQ(messages[0].caption, L"Dorvex");
        EXPECT_EQ(messages[0].type, static_cast<UINT>(MB_OK));
    }
};

std::wstring CannotCreatePrefix(const std::wstring& path)
{
    return L"Cannot create file \"" + path + L"\". ";
}

}  // namespace

TEST_F(SaveReportTest, DialogGetsItsSettingsAndCancelWritesNothing)
{
    EXPECT_TRUE(SaveReport(form));

    EXPECT_EQ(settings.structSize, sizeof(OPENFILENAMEW));
    EXPECT_EQ(settings.owner, kOwner);
    EXPECT_EQ(settings.defaultExtension, L"log");
    EXPECT_EQ(settings.fileName, L"Dorvex.log");
    EXPECT_GE(settings.fileNameCapacity, static_cast<DWORD>(MAX_PATH));
    EXPECT_EQ(settings.filter, std::wstring(L"All Files\0*.*\0\0", 15));
    EXPECT_EQ(settings.filterIndex, 1u);
    EXPECT_EQ(settings.initialFolder, scratch.path());
    EXPECT_EQ(settings.title, L"Where do you want to save this file?");
    EXPECT_EQ(settings.flags & (OFN_HIDEREADONLY | OFN_ENABLESIZING), static_cast<DWORD>(OFN_HIDEREADONLY | OFN_ENABLESIZING));
    // The user's pick is taken without questions: no overwrite prompt, no existence checks.
    EXPECT_EQ(settings.flags & (OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_CREATEPROMPT), 0u);

    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(Entries(scratch.path()).empty());
}

TEST_F(SaveReportTest, DialogErrorIsAFailureNamingTheDialogsFileName)
{
    dialogError = FNERR_INVALIDFILENAME;
    EXPECT_FALSE(SaveReport(form));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, L"Error saving file Dorvex.log : The save dialog failed with error 0x3002");
    EXPECT_EQ(messages[0].caption, L"Dorvex");
    EXPECT_EQ(messages[0].type, static_cast<UINT>(MB_OK));
    EXPECT_EQ(messages[0].owner, kOwner);
}

// Characters outside the ANSI code page are saved as its replacements: the file has the ANSI
// byte count, not the character count of a wider encoding.
TEST_F(SaveReportTest, SavedFileDeciphersToTheAnsiReport)
{
    form.FLogData = L"Dorvex.exe, version 1.0.0.1\r\n\r\n-Found C:\\caf\u00e9\\\u0141\u00f3d\u017a \u263a \u20ac\r\n";
    const std::wstring report = form.FLogData;
    const std::wstring path = scratch / L"Dorvex.log";
    Choose(path);

    EXPECT_TRUE(SaveReport(form));

    EXPECT_TRUE(messages.empty());
    const std::string ansi = Ansi(report);
    const std::string saved = ReadBytes(path);
    EXPECT_EQ(saved.size(), ansi.size());
    EXPECT_TRUE(DecryptReport(saved, ReportKeyText(), "", "SHA1") == ansi);
    if (::GetACP() == 1252) {
        EXPECT_EQ(ansi.size(), report.size());
        EXPECT_NE(ansi.find("caf\xe9\\"), std::string::npos);
        EXPECT_NE(ansi.find(" \x80\r\n"), std::string::npos);
    }
    EXPECT_EQ(form.FLogData, report);
    EXPECT_EQ(Entries(scratch.path()), std::vector<std::wstring>{L"Dorvex.log"});
}

TEST_F(SaveReportTest, ExistingFileIsReplacedWithoutQuestion)
{
    const std::wstring path = scratch.MakeFile(L"Dorvex.log", std::string(5000, 'x'));
    Choose(path);

    EXPECT_TRUE(SaveReport(form));

    ExpectSaved(path, scratch.path());
    EXPECT_TRUE(waits.empty());
}

// A save that cannot complete must leave the chosen path as it was (no truncated report in place
// of the user's file) and no temporary file behind, and must name the chosen path in its message.
// None of these failures passes with time, so none is waited on.
TEST_F(SaveReportTest, FailedSaveLeavesTheChosenPathUntouched)
{
    struct Case {
        const char* name;
        std::function<std::wstring(const ScratchFolder&)> prepare;  // gives the chosen path
        std::function<void(const std::wstring&)> checkUntouched;
    };
    const Case cases[] = {
        {"the chosen name is a folder",
         [](const ScratchFolder& s) { return s.MakeFolder(L"Dorvex.log"); },
         [](const std::wstring& path) {
             EXPECT_NE(::GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
             EXPECT_TRUE(Entries(path).empty());
         }},
        {"the chosen folder does not exist",
         [](const ScratchFolder& s) { return s / L"missing\\Dorvex.log"; },
         [](const std::wstring& path) {
             EXPECT_EQ(::GetFileAttributesW(path.substr(0, path.rfind(L'\\')).c_str()), INVALID_FILE_ATTRIBUTES);
         }},
        {"the chosen file is read-only",
         [](const ScratchFolder& s) {
             const std::wstring path = s.MakeFile(L"Dorvex.log", "the user's earlier report");
             ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
             return path;
         },
         [](const std::wstring& path) {
             EXPECT_EQ(ReadBytes(path), "the user's earlier report");
             EXPECT_NE(::GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
             ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const std::wstring path = c.prepare(folder);
        const std::vector<std::wstring> before = Entries(folder.path());
        Choose(path);
        messages.clear();
        waits.clear();

        EXPECT_FALSE(SaveReport(form));

        ExpectFailure(path, CannotCreatePrefix(path), false);
        EXPECT_EQ(Entries(folder.path()), before);
        EXPECT_TRUE(waits.empty());
        c.checkUntouched(path);
    }
}

// An antivirus or sync tool holds the file for a moment: the save waits for it.
TEST_F(SaveReportTest, FileHeldForAMomentIsReplacedOnceReleased)
{
    const std::wstring path = scratch.MakeFile(L"Dorvex.log", "the user's earlier report");
    Choose(path);
    seams->sleep = [](DWORD milliseconds) { ::Sleep(milliseconds); };
    UniqueFile holder(::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    std::thread release([&holder] {
        ::Sleep(500);
        holder.reset();
    });

    const bool saved = SaveReport(form);
    release.join();

    EXPECT_TRUE(saved);
    ExpectSaved(path, scratch.path());
}

// A holder that never lets go: after about two seconds the save gives up, and the file keeps what
// it held.
TEST_F(SaveReportTest, FileHeldThroughoutKeepsItsContent)
{
    const std::wstring path = scratch.MakeFile(L"Dorvex.log", "the user's earlier report");
    Choose(path);
    {
        UniqueFile holder(::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(holder);
        EXPECT_FALSE(SaveReport(form));
    }
    ExpectFailure(path, CannotCreatePrefix(path), false);
    EXPECT_EQ(ReadBytes(path), "the user's earlier report");
    EXPECT_EQ(Entries(scratch.path()), std::vector<std::wstring>{L"Dorvex.log"});
    EXPECT_GE(Waited(), 1900u);
    EXPECT_LE(Waited(), 2200u);
}

// save_file_systems.sh prepares what a Windows program cannot make for itself under Wine and names
// it in an environment variable; run directly, these tests are skipped.
namespace {

std::wstring PreparedFolder(const char* variable)
{
    const char* value = std::getenv(variable);
    return value ? std::wstring(value, value + std::strlen(value)) : std::wstring();
}

}  // namespace

// A folder where files can be changed but not created (a Linux folder made immutable): the earlier
// report is rewritten in place; a new name cannot be saved there.
TEST_F(SaveReportTest, LockedFolderRewritesTheExistingFileInPlace)
{
    const std::wstring folder = PreparedFolder("DORVEX_SAVE_LOCKED_FOLDER");
    if (folder.empty())
        GTEST_SKIP() << "run through save_file_systems.sh";
    const std::wstring path = folder + L"\\Dorvex.log";
    ASSERT_EQ(ReadBytes(path).size(), 70000u);
    form.FLogData = L"Dorvex.exe, version 1.0.0.1\r\n\r\nPerformed on: 01/02/2024\r\n";
    Choose(path);

    EXPECT_TRUE(SaveReport(form));

    ExpectSaved(path, folder);

    const std::wstring fresh = folder + L"\\New.log";
    Choose(fresh);
    messages.clear();

    EXPECT_FALSE(SaveReport(form));

    ExpectFailure(fresh, CannotCreatePrefix(fresh), false);
    EXPECT_EQ(Entries(folder), std::vector<std::wstring>{L"Dorvex.log"});
}

// The disk fills up part-way through the report (a small Linux tmpfs mapped as a drive): the
// earlier report keeps its bytes and no temporary file is left.
TEST_F(SaveReportTest, DiskFullPartWayKeepsTheExistingFile)
{
    const std::wstring folder = PreparedFolder("DORVEX_SAVE_FULL_FOLDER");
    if (folder.empty())
        GTEST_SKIP() << "run through save_file_systems.sh";
    const std::wstring path = folder + L"\\Dorvex.log";
    const std::string earlier = ReadBytes(path);
    ASSERT_EQ(earlier.size(), 5000u);
    std::wstring report;
    for (int i = 0; i < 4000; ++i)
        report += L"-DLL Found OBI32.DLL (3.2.0.0) in C:\\Data\\Project\\\r\n";
    form.FLogData = report;
    Choose(path);

    EXPECT_FALSE(SaveReport(form));

    ExpectFailure(path, L"Stream write error");
    EXPECT_EQ(ReadBytes(path), earlier);
    EXPECT_EQ(Entries(folder), std::vector<std::wstring>{L"Dorvex.log"});
}
