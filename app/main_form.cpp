/*
 * Handlers of the main form: creation puts the file version into the caption and sets up an empty
 * log and fresh lists, destruction releases them, and the log grows at its end or its front.
 */
#include "app/main_form.h"

#include "app/verification_run.h"
#include "sysinfo/file_version.h"

void TfrmMain::FormCreate()
{
    view.SetCaption(view.Caption() + L" (" + GetFileVersionText(L"") + L")");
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
    RunVerification(*this, GetRunStages());
}

void TfrmMain::AddToLog(std::wstring_view text, bool separated, bool lineEnd)
{
    // A first piece gets no leading space, and an empty log takes no line end, so (L"a", false,
    // false) then (L"b", true, true) gives "a b\r\n".
    if (FLogData.empty())
        FLogData = text;
    else if (separated)
        (FLogData += L' ') += text;
    else
        FLogData += text;
    if (lineEnd && !FLogData.empty())
        FLogData += L"\r\n";
}

void TfrmMain::PutInFrontOfLog(std::wstring_view block)
{
    FLogData.insert(0, block);
}
