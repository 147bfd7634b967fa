#include "checks/stages.h"

#include <shlobj.h>

#include "report_format/report_lines.h"
#include "run/main_form.h"
#include "checks/write_test.h"
#include "sysinfo/path_fields.h"

namespace {

// The folder that holds Common Documents (C:\Users\Public for C:\Users\Public\Documents): the
// products keep their shared data beside the documents folder, not inside it.
std::wstring ParentFolder(const std::wstring& path)
{
    return JoinFirstTokens(path, CountChar(path, L'\\', 0), L"\\");
}

// The folder line, then the write test in the given subfolder when the lookup succeeded.
void ReportAndTest(TfrmMain& form, std::string_view folderName, const SpecialFolder& folder, std::wstring_view subfolder)
{
    AddFolderLine(form, folderName, folder);
    if (folder.found)
        RunWriteTest(form, folder.text + L"\\" + std::wstring(subfolder));
}

}  // namespace

SpecialFolder CheckWritePrivileges(TfrmMain& form)
{
    SpecialFolder commonDocuments = LookupSpecialFolder(CSIDL_COMMON_DOCUMENTS);
    if (commonDocuments.found)
        commonDocuments.text = ParentFolder(commonDocuments.text);
    ReportAndTest(form, kCommonDocumentsFolder, commonDocuments, L"Velmora");
    ReportAndTest(form, kCommonAppDataFolder, LookupSpecialFolder(CSIDL_COMMON_APPDATA), L"Velmora");

    SpecialFolder localAppData = LookupSpecialFolder(CSIDL_LOCAL_APPDATA);
    ReportAndTest(form, kLocalAppDataFolder, localAppData, L"Velmora");

    // The settings files stage reads this, the failure text included.
    SpecialFolder appData = LookupSpecialFolder(CSIDL_APPDATA);
    form.FAppData = appData.text;
    ReportAndTest(form, kAppDataFolder, appData, L"Velmora");

    ReportAndTest(form, kPersonalFolder, LookupSpecialFolder(CSIDL_PERSONAL), L"My Velmora Projects");
    return localAppData;
}
