#include "report/save_report.h"

#include <windows.h>
#include <commdlg.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "run/main_form.h"
#include "common/error.h"
#include "report/cipher.h"
#include "win/failure_message.h"
#include "win/seams.h"
#include "win/system_error.h"
#include "win/unique_handle.h"

namespace {

// Room for long paths: a buffer that is too small fails the dialog instead of cutting the name.
constexpr DWORD kFileNameCapacity = 32768;

std::wstring CurrentDirectory()
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetSeams().getCurrentDirectory(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0)
            throw Error(SystemErrorText(::GetLastError()));
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(length);
    }
}

// The system's conversion without flags or default character: what the code page cannot hold
// becomes a best-fit or the default character, so the byte count may differ from the text's.
std::string ToAnsi(const std::wstring& text)
{
    if (text.empty())
        return {};
    int size = static_cast<int>(text.size());
    int length = ::WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        throw Error(SystemErrorText(::GetLastError()));
    std::string ansi(static_cast<std::size_t>(length), '\0');
    if (::WideCharToMultiByte(CP_ACP, 0, text.data(), size, ansi.data(), length, nullptr, nullptr) != length)
        throw Error(SystemErrorText(::GetLastError()));
    return ansi;
}

std::wstring CannotCreate(const std::wstring& path, DWORD code)
{
    return L"Cannot create file \"" + path + L"\". " + SystemErrorText(code);
}

// How long another program may hold the chosen file or the finished temporary one (an antivirus
// or a sync tool reading what was just written) before the save gives up, and the pause between
// two tries.
constexpr DWORD kHoldPatience = 2000;
constexpr DWORD kRetryPause = 100;

bool IsPassingHold(DWORD code)
{
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION || code == ERROR_ACCESS_DENIED ||
           code == ERROR_UNABLE_TO_REMOVE_REPLACED || code == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

// Writes all bytes from the file's current position and ends the file there.
void WriteWhole(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) || written == 0)
            throw Error(L"Stream write error");
        bytes.remove_prefix(written);
    }
    // A disk that fills up late (delayed allocation, a network share) reports it at the flush.
    if (!::SetEndOfFile(file) || !::FlushFileBuffers(file))
        throw Error(L"Stream write error");
}

struct TempFile {
    UniqueFile file;
    std::wstring path;
    DWORD error = 0;  // why no file could be created
};

// A new file beside the chosen one, under a name of its own.
TempFile CreateTempBeside(const std::wstring& path)
{
    const std::wstring folder = path.substr(0, path.find_last_of(L"\\/") + 1);
    TempFile temp;
    for (unsigned attempt = 0;; ++attempt) {
        std::wstring candidate = folder + L"~dorvex-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(attempt) + L".tmp";
        temp.file.reset(::CreateFileW(candidate.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        temp.error = ::GetLastError();
        if (temp.file) {
            temp.path = std::move(candidate);
            return temp;
        }
        // A name left by another run is not ours to remove: try the next one.
        if ((temp.error != ERROR_FILE_EXISTS && temp.error != ERROR_ALREADY_EXISTS) || attempt == 99)
            return temp;
    }
}

// One try at putting the finished temporary file in the chosen file's place: 0 or the error.
DWORD TryPutInPlace(const std::wstring& temp, const std::wstring& path)
{
    if (!FileExists(path)) {
        // Replacing still: another program may have taken the name since.
        if (::MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return 0;
        return ::GetLastError();
    }
    // A holder that does not let the file be deleted makes the replace fail; asking first spares the
    // user's folder Wine 8's leftovers: its ReplaceFileW moves the old file aside to an rfXXXX.tmp of
    // GetTempFileNameW's making, leaves that empty file behind when the move fails and then reports
    // error 0. (Wine also keeps none of the old file's attributes, so there only the content shows.)
    {
        UniqueFile deletable(::CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, 0, nullptr));
        if (!deletable)
            return ::GetLastError();
    }
    // Unlike a move, the replace keeps the old file's attributes, security and creation time.
    if (::ReplaceFileW(path.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return 0;
    DWORD code = ::GetLastError();
    return code != 0 ? code : ERROR_UNABLE_TO_REMOVE_REPLACED;
}

void PutInPlace(const std::wstring& temp, const std::wstring& path)
{
    for (DWORD waited = 0;; waited += kRetryPause) {
        DWORD code = TryPutInPlace(temp, path);
        if (code == 0)
            return;
        if (!IsPassingHold(code) || waited >= kHoldPatience)
            throw Error(CannotCreate(path, code));
        GetSeams().sleep(kRetryPause);
    }
}

// Writes the whole file beside the chosen one and puts it in the chosen file's place only once it
// is complete, so a failed write never leaves the user's file truncated or half-written. Every
// failure names the chosen path: the temporary name means nothing to the user.
void WriteReportFile(const std::wstring& path, std::string_view bytes)
{
    // What creating the file itself would refuse (a folder, a read-only file) no wait changes.
    const DWORD existing = ::GetFileAttributesW(path.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        throw Error(CannotCreate(path, ERROR_ACCESS_DENIED));

    TempFile temp = CreateTempBeside(path);
    if (!temp.file) {
        // A folder may let the user change an earlier report but not create a file (a locked-down
        // share): then the report is written over the chosen file itself, which a failing write
        // leaves partly rewritten.
        UniqueFile chosen;
        if (existing != INVALID_FILE_ATTRIBUTES)
            chosen.reset(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!chosen)
            throw Error(CannotCreate(path, temp.error));
        WriteWhole(chosen.get(), bytes);
        return;
    }
    ScopeExit removeTemp([&] {
        temp.file.reset();  // an open file cannot be deleted
        ::SetFileAttributesW(temp.path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(temp.path.c_str());
    });
    WriteWhole(temp.file.get(), bytes);
    temp.file.reset();
    PutInPlace(temp.path, path);
    removeTemp.release();
}

std::wstring DialogErrorText(DWORD code)
{
    wchar_t text[16];
    std::swprintf(text, 16, L"0x%04lX", static_cast<unsigned long>(code));
    return std::wstring(L"The save dialog failed with error ") + text;
}

void ShowFailure(TfrmMain& form, const wchar_t* fileName, const std::wstring& message)
{
    std::wstring text = L"Error saving file " + std::wstring(fileName) + L" : " + message;
    GetSeams().messageBox(form.view.Handle(), text.c_str(), L"Dorvex", MB_OK);
}

}  // namespace

bool SaveReport(TfrmMain& form)
{
    std::vector<wchar_t> fileName(kFileNameCapacity, L'\0');
    std::wstring initialFolder;
    try {
        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = form.view.Handle();
        dialog.lpstrDefExt = L"log";
        std::wstring_view defaultName = L"Dorvex.log";
        defaultName.copy(fileName.data(), defaultName.size());
        dialog.lpstrFile = fileName.data();
        dialog.nMaxFile = kFileNameCapacity;
        // One entry labelled "All Files". Its pattern is "*.*": the dialog matches a pattern
        // literally, so "(*.*)" would list only names in parentheses and hide the files a user may
        // want to replace. The literal's own terminator ends the list.
        dialog.lpstrFilter = L"All Files\0*.*\0";
        dialog.nFilterIndex = 1;
        initialFolder = CurrentDirectory();
        dialog.lpstrInitialDir = initialFolder.c_str();
        dialog.lpstrTitle = L"Where do you want to save this file?";
        // No overwrite prompt and no must-exist checks: the user's pick is taken as it is.
        dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;

        if (!GetSeams().getSaveFileName(&dialog)) {
            DWORD code = GetSeams().commDlgExtendedError();
            if (code == 0)
                return true;  // dismissed by the user: nothing to save, no failure
            throw Error(DialogErrorText(code));
        }
        // Converted and enciphered before the file is touched, so a failure here leaves it as it was.
        std::string cipher = EncryptReport(ToAnsi(form.FLogData), "", "", "SHA1");
        WriteReportFile(fileName.data(), cipher);
        return true;
    } catch (...) {
        ShowFailure(form, fileName.data(), CurrentFailureMessage());
    }
    return false;
}
