#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "app/verification_run.h"
#include "run/form_view.h"
#include "run/main_form.h"
#include "win/unique_handle.h"

// The program's one window: a fixed-size top-level window with six controls laid out at 96 dpi and
// scaled to the monitor's DPI. It hosts TfrmMain and routes the controls' events to its handlers.
class MainWindow : public FormView {
public:
    // Control ids, in tab order.
    enum ControlId : int {
        IdVerify = 100,
        IdCancel,
        IdProgress,
        IdFileName,
        IdNetworkCheck,
        IdScanningLabel,
    };
    static constexpr wchar_t kClassName[] = L"TfrmMain";

    // actions: what the form's handlers call; tests replace the real run.
    explicit MainWindow(FormActions actions = ApplicationFormActions());
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Creates the window and its controls and runs FormCreate; throws Error on failure.
    void Create();
    // Shows the window centred and active, btnVerify holding the keyboard focus.
    void Show();
    // Shows the window and dispatches messages until the program is told to end; the window is
    // destroyed before it returns. Gives the exit code.
    int RunMessageLoop();

    TfrmMain& form() { return form_; }
    HWND control(ControlId id) const { return ::GetDlgItem(hwnd_, id); }

    // FormView
    std::wstring Caption() override;
    void SetCaption(const std::wstring& caption) override;
    void SetVerifyEnabled(bool enabled) override;
    void SetVerifyCaption(const std::wstring& text) override;
    void SetCancelEnabled(bool enabled) override;
    void SetNetworkCheckEnabled(bool enabled) override;
    bool IsNetworkCheckChecked() override;
    void SetScanningLabelEnabled(bool enabled) override;
    void StepProgress() override;
    void ShowFileName(std::wstring_view text) override;
    void FlushFileName() override;
    void ProcessMessages() override;
    bool IsMinimised() override;
    void Restore() override;
    void Terminate() override;
    HWND Handle() override { return hwnd_; }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void LayOut(UINT dpi);
    void OnCommand(int id);
    void OnClose();
    void OnActivate(WPARAM wParam);
    void RestoreFocus();
    void FocusControl(HWND control);
    void DispatchOne(MSG& msg);

    TfrmMain form_;
    HWND hwnd_ = nullptr;
    UniqueGdiObject font_;
    bool running_ = false;        // inside btnVerifyClick
    bool closeRequested_ = false;  // the user closed the window during a run
    bool terminating_ = false;
    bool loopRunning_ = false;    // only the message loop is ended by the window's destruction
    std::wstring createError_;    // why WM_CREATE failed
    HWND focus_ = nullptr;        // the control that had the focus when the window was deactivated

    // edtFileName is handed new text at screen rate: under Wine every SetWindowTextW costs about a
    // millisecond, which would make the drive scan many times slower than the walk itself.
    std::wstring pendingFileName_;
    bool fileNamePending_ = false;
    DWORD lastFileNameTick_ = 0;
};

// The program from start-up to its end: turns the system's error boxes for missing media off, runs
// startUp, creates the window and runs its message loop. A failure before the loop (start-up,
// creation) is shown in a box before the program ends with exit code 1.
int RunProgram(const std::function<void()>& startUp, FormActions actions = ApplicationFormActions());
