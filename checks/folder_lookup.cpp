#include "checks/folder_lookup.h"

#include <windows.h>

#include "run/main_form.h"
#include "win/seams.h"

SpecialFolder LookupSpecialFolder(int csidl)
{
    wchar_t path[1025] = {};
    if (GetSeams().getFolderPath(csidl, path) != S_OK)
        return {kUnableToGetFolder, false};
    return {path, true};
}

void AddFolderLine(TfrmMain& form, std::wstring_view label, const SpecialFolder& folder)
{
    form.AddToLog(label, false, false);
    form.AddToLog(folder.text, true, true);
}
