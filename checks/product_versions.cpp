#include "checks/stages.h"

#include <shlobj.h>

#include "report_format/report_lines.h"
#include "run/main_form.h"
#include "sysinfo/file_version.h"
#include "win/system_error.h"

namespace {

// Searched in this order; the report lists the installed ones in the same order.
constexpr const wchar_t* kProductFiles[] = {
    L"Parsine.exe", L"Lumentra.exe", L"Tabrolt.exe", L"Nomerand.exe", L"Nomerand8.exe",
};

}  // namespace

SpecialFolder CheckProgramVersions(TfrmMain& form)
{
    SpecialFolder programFiles = LookupSpecialFolder(CSIDL_PROGRAM_FILESX86);
    AddFolderLine(form, kProgramFilesFolder, programFiles);

    if (programFiles.found) {
        for (const wchar_t* name : kProductFiles) {
            std::wstring path = programFiles.text + L"\\Velmora\\" + name;
            // A product file without version information is not handled here: its failure ends the
            // run's stages and names this step.
            if (FileExists(path))
                form.AddToLog(ProductFoundLine<wchar_t>(path, GetFileVersionText(path)), false, true);
        }
    } else {
        form.AddToLog(ReportText<wchar_t>(kNoProductsLine), false, true);
    }

    form.AddToLog(L"", false, true);
    form.AddToLog(L"", false, true);
    return programFiles;
}
