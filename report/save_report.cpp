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

// Writes the whole file beside the chosen one and renames it over the chosen name only once it is
// complete, so a failed write never leaves the user's file truncated or half-written. Every
// failure names the chosen path: the temporary name means nothing to the user.
void WriteReportFile(const std::wstring& path, std::string_view bytes)
{
    const std::wstring folder = path.substr(0, path.find_last_of(L"\\/") + 1);
    std::wstring tempPath;
    ScopeExit removeTemp([&] {
        if (!tempPath.empty())
            ::DeleteFileW(tempPath.c_str());
    });

    UniqueFile file;
    for (unsigned attempt = 0;; ++attempt) {
        std::wstring candidate = folder + L"~dorvex-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(attempt) + L".tmp";
        HANDLE created = ::CreateFileW(candidate.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD code = ::GetLastError();
        if (created != INVALID_HANDLE_VALUE) {
            file.reset(created);
            tempPath = candidate;
            break;
        }
        // A name left by another run is not ours to remove: try the next one.
        if ((code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) || attempt == 99)
            throw Error(CannotCreate(path, code));
    }

    while (!bytes.empty()) {
        DWORD written = 0;
        if (!::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written == 0)
            throw Error(L"Stream write error");
        bytes.remove_prefix(written);
    }
    // A disk that fills up late (delayed allocation, a network share) reports it here.
    if (!::FlushFileBuffers(file.get()))
        throw Error(L"Stream write error");
    file.reset();

    if (!::MoveFileExW(tempPath.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DWORD code = ::GetLastError();
        throw Error(CannotCreate(path, code));
    }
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
    } catch (const Error& e) {
        ShowFailure(form, fileName.data(), e.message());
    } catch (const std::exception& e) {
        std::string what = e.what();
        ShowFailure(form, fileName.data(), std::wstring(what.begin(), what.end()));
    }
    return false;
}
