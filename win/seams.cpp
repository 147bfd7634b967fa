/*
 * Fills a Seams table with lambdas that forward straight to the Windows calls, and keeps it as one
 * process-wide function-local static built on the first GetSeams call. Later reads and test
 * overrides all go through that same object, so a replaced member affects every caller until it is
 * restored.
 */
#include "win/seams.h"

#include <shlobj.h>

namespace {

Seams RealSeams()
{
    Seams s;
    // The folder lookup passes no owner window or token and asks for the folder's current
    // location.
    s.getFolderPath = [](int csidl, wchar_t* path) {
        return ::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    };
    s.getLogicalDriveStrings = [](DWORD length, wchar_t* buffer) { return ::GetLogicalDriveStringsW(length, buffer); };
    s.getDriveType = [](const wchar_t* root) { return ::GetDriveTypeW(root); };
    s.getTempPath = [](DWORD length, wchar_t* buffer) { return ::GetTempPathW(length, buffer); };
    s.getLocalTime = [](SYSTEMTIME* time) { ::GetLocalTime(time); };
    s.getLocaleInfo = [](LCID locale, LCTYPE type, wchar_t* data, int length) {
        return ::GetLocaleInfoW(locale, type, data, length);
    };
    s.getSaveFileName = [](OPENFILENAMEW* dialog) { return ::GetSaveFileNameW(dialog); };
    s.commDlgExtendedError = [] { return ::CommDlgExtendedError(); };
    s.messageBox = [](HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
        return ::MessageBoxW(owner, text, caption, type);
    };
    s.getCurrentDirectory = [](DWORD length, wchar_t* buffer) { return ::GetCurrentDirectoryW(length, buffer); };
    s.findFirstFile = [](const wchar_t* pattern, WIN32_FIND_DATAW* entry) { return ::FindFirstFileW(pattern, entry); };
    s.findNextFile = [](HANDLE search, WIN32_FIND_DATAW* entry) { return ::FindNextFileW(search, entry); };
    s.sleep = [](DWORD milliseconds) { ::Sleep(milliseconds); };
    return s;
}

}  // namespace

Seams& GetSeams()
{
    // The static is initialised once, in a thread-safe way, and every call returns the same
    // reference to it.
    static Seams seams = RealSeams();
    return seams;
}
