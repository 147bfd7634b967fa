#pragma once
#include <functional>
#include <string>

#include "checks/folder_lookup.h"

#include "run/main_form.h"

// The steps that one press of Verify calls, in order. They default to the real stages; tests replace
// single steps to make them fail or to watch the order.
struct RunStages {
    std::function<SpecialFolder(TfrmMain&)> checkProgramVersions;
    std::function<SpecialFolder(TfrmMain&)> checkWritePrivileges;
    std::function<void(TfrmMain&, const SpecialFolder&, const SpecialFolder&)> checkVirtualStore;
    std::function<void(TfrmMain&)> dumpIniFiles;
    std::function<void(TfrmMain&)> scanDrives;
    std::function<std::wstring()> buildReportHeader;
    std::function<bool(TfrmMain&)> saveReport;
};

RunStages& GetRunStages();

// The whole verification run behind btnVerifyClick.
void RunVerification(TfrmMain& form, const RunStages& stages);

// The form's actions in Dorvex.exe: the version of the program's own file and the real run.
FormActions ApplicationFormActions();
