/*
 * Asks the shell for a special folder's path and writes it to the log as a label line and a text
 * line; any result other than S_OK yields the kUnableToGetFolder text.
 */
#include "checks/folder_lookup.h"

#include <windows.h>

#include "report_format/report_lines.h"
#include "run/main_form.h"
#include "win/seams.h"

SpecialFolder LookupSpecialFolder(int csidl)
{
    wchar_t path[1025] = {};
    if (GetSeams().getFolderPath(csidl, path) != S_OK)
        return {ReportText<wchar_t>(kUnableToGetFolder), false};
    return {path, true};
}

void AddFolderLine(TfrmMain& form, std::string_view folderName, const SpecialFolder& folder)
{
    form.AddToLog(FolderLabel<wchar_t>(folderName), false, false);
    form.AddToLog(folder.text, true, true);
}
