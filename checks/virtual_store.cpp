#include "checks/virtual_store.h"

#include <windows.h>

#include <exception>

#include "report_format/report_lines.h"
#include "run/main_form.h"
#include "checks/folder_tree_delete.h"
#include "checks/stages.h"
#include "sysinfo/path_fields.h"
#include "win/system_error.h"

namespace {

bool IsRealFolder(const std::wstring& path)
{
    // Seen from its parent: a link as the last component shows its own reparse-point attribute.
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Whether `store` and every folder on the way from it down to the copy is a real folder. A
// junction or symbolic link at any level (VirtualStore itself, VirtualStore\Program Files (x86))
// would lead the delete out of the VirtualStore, for example into the real program folder that the
// copy mirrors. Every reparse point counts: Wine shows a Unix symlink with reparse tag 0. A "." or
// ".." step would climb out the same way.
bool IsRealFolderChain(const std::wstring& store, const std::wstring& copy)
{
    std::wstring path = store;
    if (!IsRealFolder(path))
        return false;
    std::size_t start = 0;
    while (start <= copy.size()) {
        std::size_t end = copy.find_first_of(L"\\/", start);
        if (end == std::wstring::npos)
            end = copy.size();
        const std::wstring name = copy.substr(start, end - start);
        start = end + 1;
        if (name.empty())
            continue;  // a doubled separator, which Windows reads as one
        if (name == L"." || name == L"..")
            return false;
        path += L"\\" + name;
        if (!IsRealFolder(path))
            return false;
    }
    return true;
}

}  // namespace

void DeleteVirtualStoreFolder(TfrmMain& form, const std::wstring& store, const std::wstring& copy)
{
    const std::wstring path = store + L"\\" + copy;
    if (!DirectoryExists(path))
        return;
    if (!IsRealFolderChain(store, copy)) {
        form.AddToLog(PrefixedLine<wchar_t>(kVirtualStoreUnableToDeletePrefix, path), false, true);
        return;
    }
    try {
        DeleteFolderTree(path);
    } catch (const std::exception&) {
        form.AddToLog(PrefixedLine<wchar_t>(kVirtualStoreErrorPrefix, path), false, true);
        return;
    }
    if (DirectoryExists(path))
        form.AddToLog(PrefixedLine<wchar_t>(kVirtualStoreUnableToDeletePrefix, path), false, true);
    else
        form.AddToLog(VirtualStoreDeletedLine<wchar_t>(path), false, true);
}

void CheckVirtualStore(TfrmMain& form, const SpecialFolder& programFiles, const SpecialFolder& localAppData)
{
    if (programFiles.found && localAppData.found) {
        // Windows mirrors C:\Program Files (x86)\Velmora as VirtualStore\Program Files (x86)\Velmora:
        // the first folder below the drive names the copy.
        DeleteVirtualStoreFolder(form, localAppData.text + L"\\VirtualStore",
                                 GetToken(programFiles.text, 2, L"\\", L"") + L"\\Velmora");
    }
    form.AddToLog(L"", false, true);
    form.AddToLog(ReportText<wchar_t>(kVirtualStoreCheckedLine), false, true);
    form.AddToLog(L"", false, true);
    form.AddToLog(L"", false, true);
}
