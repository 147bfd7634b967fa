/*
 * Implements the main window's handlers: creation and destruction reset the shared run state,
 * Cancel only sets FIsCancelled, and Verify hands the whole form to the injected run.
 */
#include "run/main_form.h"

#include "report_format/report_append.h"

void TfrmMain::FormCreate()
{
    // The version goes into the caption, in parentheses, only when the application supplied
    // programVersion.
    if (actions_.programVersion)
        view.SetCaption(view.Caption() + L" (" + actions_.programVersion() + L")");
    FAppData.clear();
    FIsCancelled = false;
    FLogData.clear();
    FScanErrors = std::make_unique<StringList>();
    FScanResults = std::make_unique<StringList>();
}

void TfrmMain::FormDestroy()
{
    FAppData.clear();
    FIsCancelled = false;
    FLogData.clear();
    FScanErrors.reset();
    FScanResults.reset();
}

void TfrmMain::btnCancelClick()
{
    FIsCancelled = true;
}

void TfrmMain::btnVerifyClick()
{
    if (actions_.runVerification)
        actions_.runVerification(*this);
}

void TfrmMain::AddToLog(std::wstring_view text, bool separated, bool lineEnd)
{
    AppendToReport(FLogData, text, separated, lineEnd);
}

void TfrmMain::PutInFrontOfLog(std::wstring_view block)
{
    FLogData.insert(0, block);
}
