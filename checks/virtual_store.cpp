#include "checks/virtual_store.h"

#include <exception>

#include "run/main_form.h"
#include "checks/folder_tree_delete.h"
#include "checks/stages.h"
#include "sysinfo/path_fields.h"
#include "win/system_error.h"

void DeleteVirtualStoreFolder(TfrmMain& form, const std::wstring& path)
{
    if (!DirectoryExists(path))
        return;
    try {
        DeleteFolderTree(path);
    } catch (const std::exception&) {
        form.AddToLog(L"-Error trying to delete directory " + path, false, true);
        return;
    }
    if (DirectoryExists(path))
        form.AddToLog(L"-Unable to delete directory " + path, false, true);
    else
        form.AddToLog(L"-Directory " + path + L" deleted", false, true);
}

void CheckVirtualStore(TfrmMain& form, const SpecialFolder& programFiles, const SpecialFolder& localAppData)
{
    if (programFiles.found && localAppData.found) {
        // Windows mirrors C:\Program Files (x86)\Velmora as VirtualStore\Program Files (x86)\Velmora:
        // the first folder below the drive names the copy.
        std::wstring path = localAppData.text + L"\\VirtualStore\\" + GetToken(programFiles.text, 2, L"\\", L"") +
                            L"\\Velmora";
        DeleteVirtualStoreFolder(form, path);
    }
    form.AddToLog(L"", false, true);
    form.AddToLog(L"VirtualStore checked!", false, true);
    form.AddToLog(L"", false, true);
    form.AddToLog(L"", false, true);
}
