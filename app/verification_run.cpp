#include "app/verification_run.h"

#include <windows.h>

#include "checks/stages.h"
#include "common/error.h"
#include "report/save_report.h"
#include "sysinfo/file_version.h"
#include "sysinfo/report_header.h"

RunStages& GetRunStages()
{
    static RunStages stages{
        CheckProgramVersions, CheckWritePrivileges, CheckVirtualStore, DumpIniFiles, ScanDrives,
        BuildReportHeader,    SaveReport,           [](unsigned ms) { ::Sleep(ms); },
    };
    return stages;
}

FormActions ApplicationFormActions()
{
    return {
        [] { return GetFileVersionText(L""); },
        [](TfrmMain& form) { RunVerification(form, GetRunStages()); },
    };
}

namespace {

void StartStep(TfrmMain& form, std::wstring& stepName, const wchar_t* name)
{
    stepName = name;
    form.AddToLog(L"[" + stepName + L"]", false, true);
}

}  // namespace

void RunVerification(TfrmMain& form, const RunStages& stages)
{
    FormView& view = form.view;
    view.SetVerifyEnabled(false);
    view.SetNetworkCheckEnabled(false);

    std::wstring stepName;
    try {
        StartStep(form, stepName, L"Check program versions");
        SpecialFolder programFiles = stages.checkProgramVersions(form);

        StartStep(form, stepName, L"Check write privileges");
        SpecialFolder localAppData = stages.checkWritePrivileges(form);

        StartStep(form, stepName, L"Check VirtualStore");
        stages.checkVirtualStore(form, programFiles, localAppData);

        // About one second with a full bar; the window takes no input meanwhile.
        for (int i = 0; i < 100; ++i) {
            view.StepProgress();
            stages.sleep(10);
        }

        StartStep(form, stepName, L"Read ini files");
        stages.dumpIniFiles(form);

        stepName = L"Scan drives";
        form.AddToLog(L"Scanning...", false, true);
        stages.scanDrives(form);
        // The scan let messages run: the user may have minimised the window meanwhile.
        if (view.IsMinimised())
            view.Restore();

        stepName = L"Add header";
        form.PutInFrontOfLog(stages.buildReportHeader() + L"\r\n\r\n\r\n");
    } catch (const Error& e) {
        form.PutInFrontOfLog(L"Unknown error:\r\n-Step = " + stepName + L"\r\n-Error = " + e.message() +
                             L"\r\n\r\n\r\n");
    }

    if (!stages.saveReport(form))
        return;

    view.SetCancelEnabled(false);
    view.SetVerifyCaption(L"Done!");
    view.Terminate();
}
