#include "checks/stages.h"

#include <shlobj.h>

#include "app/main_form.h"
#include "checks/write_test.h"
#include "sysinfo/path_fields.h"

namespace {

// The folder that holds Common Documents (C:\Users\Public for C:\Users\Public\Documents): the
// products keep their shared data beside the documents folder, not inside it.
std::wstring ParentFolder(const std::wstring& path)
{
    return JoinFirstTokens(path, CountChar(path, L'\\', 0), L"\\");
}

}  // namespace

SpecialFolder CheckWritePrivileges(TfrmMain& form)
{
    SpecialFolder commonDocuments = LookupSpecialFolder(CSIDL_COMMON_DOCUMENTS);
    if (commonDocuments.found)
        commonDocuments.text = ParentFolder(commonDocuments.text);
    AddFolderLine(form, L"CSIDL_COMMON_DOCUMENTS = ", commonDocuments);
    if (commonDocuments.found)
        RunWriteTest(form, commonDocuments.text + L"\\Velmora");

    SpecialFolder commonAppData = LookupSpecialFolder(CSIDL_COMMON_APPDATA);
    AddFolderLine(form, L"CSIDL_COMMON_APPDATA = ", commonAppData);
    if (commonAppData.found)
        RunWriteTest(form, commonAppData.text + L"\\Velmora");

    SpecialFolder localAppData = LookupSpecialFolder(CSIDL_LOCAL_APPDATA);
    AddFolderLine(form, L"CSIDL_LOCAL_APPDATA = ", localAppData);
    if (localAppData.found)
        RunWriteTest(form, localAppData.text + L"\\Velmora");

    // The settings files stage reads this, the failure text included.
    SpecialFolder appData = LookupSpecialFolder(CSIDL_APPDATA);
    form.FAppData = appData.text;
    AddFolderLine(form, L"CSIDL_APPDATA = ", appData);
    if (appData.found)
        RunWriteTest(form, form.FAppData + L"\\Velmora");

    SpecialFolder personal = LookupSpecialFolder(CSIDL_PERSONAL);
    AddFolderLine(form, L"CSIDL_PERSONAL = ", personal);
    if (personal.found)
        RunWriteTest(form, personal.text + L"\\My Velmora Projects");

    return localAppData;
}
