#include "checks/stages.h"

#include <shlobj.h>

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
void ReportAndTest(TfrmMain& form, std::wstring_view label, const SpecialFolder& folder, std::wstring_view subfolder)
{
    AddFolderLine(form, label, folder);
    if (folder.found)
        RunWriteTest(form, folder.text + L"\\" + std::wstring(subfolder));
}

}  // namespace

SpecialFolder CheckWritePrivileges(TfrmMain& form)
{
    SpecialFolder commonDocuments = LookupSpecialFolder(CSIDL_COMMON_DOCUMENTS);
    if (commonDocuments.found)
        commonDocuments.text = ParentFolder(commonDocuments.text);
    ReportAndTest(form, L"CSIDL_COMMON_DOCUMENTS = ", commonDocuments, L"Velmora");
    ReportAndTest(form, L"CSIDL_COMMON_APPDATA = ", LookupSpecialFolder(CSIDL_COMMON_APPDATA), L"Velmora");

    SpecialFolder localAppData = LookupSpecialFolder(CSIDL_LOCAL_APPDATA);
    ReportAndTest(form, L"CSIDL_LOCAL_APPDATA = ", localAppData, L"Velmora");

    // The settings files stage reads this, the failure text included.
    SpecialFolder appData = LookupSpecialFolder(CSIDL_APPDATA);
    form.FAppData = appData.text;
    ReportAndTest(form, L"CSIDL_APPDATA = ", appData, L"Velmora");

    ReportAndTest(form, L"CSIDL_PERSONAL = ", LookupSpecialFolder(CSIDL_PERSONAL), L"My Velmora Projects");
    return localAppData;
}
