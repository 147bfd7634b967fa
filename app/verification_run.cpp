#include "app/verification_run.h"

#include <windows.h>

#include <new>

#include "checks/stages.h"
#include "report_format/report_lines.h"
#include "report/save_report.h"
#include "sysinfo/file_version.h"
#include "sysinfo/report_header.h"
#include "win/failure_message.h"
#include "win/seams.h"

RunStages& GetRunStages()
{
    static RunStages stages{
        CheckProgramVersions, CheckWritePrivileges, CheckVirtualStore, DumpIniFiles,
        ScanDrives,           BuildReportHeader,    SaveReport,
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

void StartStep(TfrmMain& form, std::wstring& stepName, std::string_view name)
{
    stepName = ReportText<wchar_t>(name);
    form.AddToLog(HeadingLine<wchar_t>(name), false, true);
}

// An empty card reader or floppy slot would otherwise stop the scan with the system's "no disk"
// box until the user answers it; the failed call is enough to pass the drive over.
class NoSystemErrorBoxes {
public:
    NoSystemErrorBoxes() { ::SetThreadErrorMode(kQuiet | ::GetThreadErrorMode(), &previous_); }
    ~NoSystemErrorBoxes() { ::SetThreadErrorMode(previous_, nullptr); }
    NoSystemErrorBoxes(const NoSystemErrorBoxes&) = delete;
    NoSystemErrorBoxes& operator=(const NoSystemErrorBoxes&) = delete;

    static constexpr DWORD kQuiet = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;

private:
    DWORD previous_ = 0;
};

void PutErrorBlockInFront(TfrmMain& form, const std::wstring& stepName, const std::wstring& message)
{
    try {
        form.PutInFrontOfLog(ErrorBlock<wchar_t>(stepName, message));
    } catch (const std::bad_alloc&) {
        // A report too large to grow by the block is still offered for saving as it stands.
    }
}

}  // namespace

void RunVerification(TfrmMain& form, const RunStages& stages)
{
    FormView& view = form.view;
    view.SetVerifyEnabled(false);
    view.SetNetworkCheckEnabled(false);

    NoSystemErrorBoxes quiet;
    std::wstring stepName;
    std::wstring failure;
    bool failed = false;
    try {
        StartStep(form, stepName, kStepCheckProgramVersions);
        SpecialFolder programFiles = stages.checkProgramVersions(form);

        StartStep(form, stepName, kStepCheckWritePrivileges);
        SpecialFolder localAppData = stages.checkWritePrivileges(form);

        StartStep(form, stepName, kStepCheckVirtualStore);
        stages.checkVirtualStore(form, programFiles, localAppData);

        // About one second with a full bar; the window takes no input meanwhile.
        for (int i = 0; i < 100; ++i) {
            view.StepProgress();
            GetSeams().sleep(10);
        }

        StartStep(form, stepName, kStepReadIniFiles);
        stages.dumpIniFiles(form);

        stepName = ReportText<wchar_t>(kStepScanDrives);
        form.AddToLog(ReportText<wchar_t>(kScanningLine), false, true);
        stages.scanDrives(form);
        // The scan let messages run: the user may have minimised the window meanwhile.
        if (view.IsMinimised())
            view.Restore();

        stepName = ReportText<wchar_t>(kStepAddHeader);
        form.PutInFrontOfLog(stages.buildReportHeader() + ReportText<wchar_t>(kBlockEnd));
    } catch (...) {
        // Whatever escapes (the program's Error, an allocation failure, anything thrown) ends in the
        // error block, so the report is still offered for saving.
        failed = true;
        failure = CurrentFailureMessage();
    }
    if (failed)
        PutErrorBlockInFront(form, stepName, failure);

    if (!stages.saveReport(form))
        return;

    view.SetCancelEnabled(false);
    view.SetVerifyCaption(L"Done!");
    view.Terminate();
}
