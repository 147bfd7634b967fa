#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "run/form_view.h"

// The lines of FScanResults and FScanErrors: kept in the order added, duplicates allowed.
using StringList = std::vector<std::wstring>;

class TfrmMain;

// What the form's handlers call in the layers above it: the program's own version for the caption
// and the verification run behind Verify. The application sets both; a form without them keeps its
// caption and runs nothing.
struct FormActions {
    std::function<std::wstring()> programVersion;
    std::function<void(TfrmMain&)> runVerification;
};

// The main window's state and handlers: the report, the two scan lists, the cancel flag and the
// roaming application-data folder, shared by the stages of the verification run. The controls are
// reached through the view.
class TfrmMain {
public:
    explicit TfrmMain(FormView& view, FormActions actions = {}) : view(view), actions_(std::move(actions)) {}
    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;

    void FormCreate();
    void FormDestroy();
    void btnCancelClick();
    void btnVerifyClick();

    // Appends a piece to the report: " " first when separated (on a report that holds text), CR LF
    // after it when lineEnd (unless the report is still empty).
    void AddToLog(std::wstring_view text, bool separated, bool lineEnd);
    // Puts a block (the header or the error block) in front of the report.
    void PutInFrontOfLog(std::wstring_view block);

    FormView& view;

    std::wstring FAppData;
    bool FIsCancelled = false;
    std::wstring FLogData;
    std::unique_ptr<StringList> FScanErrors;
    std::unique_ptr<StringList> FScanResults;

private:
    FormActions actions_;
};
