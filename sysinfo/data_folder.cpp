/*
 * Settles the program's data folder. ChooseBaseFolder picks the first existing base folder.
 * ProbeDataFolder appends the product subfolder, creates it when missing and proves it writable
 * with a throwaway file; when creation, the test file or anything thrown fails, it falls back to
 * the temporary folder. The result lives in one function-local static that DataFolder returns by
 * reference.
 */
#include "sysinfo/data_folder.h"

#include <windows.h>
#include <shlobj.h>

#include "win/seams.h"
#include "win/system_error.h"
#include "win/unique_handle.h"

namespace {

std::wstring& StoredDataFolder()
{
    static std::wstring folder;
    return folder;
}

std::wstring TempFolder()
{
    wchar_t buffer[MAX_PATH] = {};
    DWORD length = GetSeams().getTempPath(MAX_PATH, buffer);
    // A zero length is failure, and a length above MAX_PATH is the size the path would need; both
    // give an empty folder.
    if (length == 0 || length > MAX_PATH)
        return {};
    return std::wstring(buffer, length);
}

}  // namespace

BaseFolderChoice ChooseBaseFolder()
{
    for (int csidl : {CSIDL_LOCAL_APPDATA, CSIDL_COMMON_APPDATA, CSIDL_COMMON_DOCUMENTS}) {
        wchar_t path[1025] = {};
        // A failed lookup leaves the buffer empty; taking it as found would put the data folder at
        // the root of the current drive.
        if (GetSeams().getFolderPath(csidl, path) != 0)
            continue;
        if (DirectoryExists(path))
            return {true, path};
    }
    return {};
}

void ProbeDataFolder()
{
    std::wstring& folder = StoredDataFolder();
    // Cleared first so that a run finding no base folder leaves DataFolder empty rather than
    // holding an earlier result.
    folder.clear();
    try {
        BaseFolderChoice base = ChooseBaseFolder();
        if (!base.found)
            return;
        folder = base.path + L"\\Velmora\\";
        if (!DirectoryExists(folder) && !::CreateDirectoryW(folder.c_str(), nullptr)) {
            folder = TempFolder();
            return;
        }
        // CREATE_NEW: a "TestWrite.txt" already there is someone else's and stays untouched.
        const std::wstring probe = folder + L"TestWrite.txt";
        UniqueFile file(::CreateFileW(probe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        if (!file) {
            folder = TempFolder();
            return;
        }
        file.reset();
        ::DeleteFileW(probe.c_str());
    } catch (...) {
        folder = TempFolder();
    }
}

const std::wstring& DataFolder()
{
    return StoredDataFolder();
}
