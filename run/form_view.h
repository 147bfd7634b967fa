#pragma once
#include <windows.h>

#include <string>
#include <string_view>

// What the main window's handlers and the run's stages do to the window's controls. The real
// window implements it over Win32 controls; tests implement it in memory, so stages and the whole
// run can be exercised without showing anything.
class FormView {
public:
    virtual ~FormView() = default;

    virtual std::wstring Caption() = 0;
    virtual void SetCaption(const std::wstring& caption) = 0;

    virtual void SetVerifyEnabled(bool enabled) = 0;             // btnVerify
    virtual void SetVerifyCaption(const std::wstring& text) = 0;
    virtual void SetCancelEnabled(bool enabled) = 0;             // btnCancel
    virtual void SetNetworkCheckEnabled(bool enabled) = 0;       // chkDoNotScanNetworkDrives
    virtual bool IsNetworkCheckChecked() = 0;
    virtual void SetScanningLabelEnabled(bool enabled) = 0;      // lblScanning
    virtual void StepProgress() = 0;                             // pbTimer, one step

    // edtFileName. The window hands the text to the control at once when the control last changed
    // 16 ms or more ago, so a path shown after a pause (a search that took long) is seen at once;
    // otherwise it keeps the latest text and hands it over at the next call after that interval.
    // FlushFileName hands the kept text over at once: a caller does so before work that may block
    // (the search of a drive root) and at the end of the scan.
    virtual void ShowFileName(std::wstring_view text) = 0;
    virtual void FlushFileName() = 0;
    // Lets pending window messages run (repaint, move, minimise, the press of Cancel).
    virtual void ProcessMessages() = 0;

    virtual bool IsMinimised() = 0;
    virtual void Restore() = 0;
    // Ends the message loop; the window is destroyed afterwards and the program exits.
    virtual void Terminate() = 0;
    // Owner window for the save dialog and message boxes (may be null).
    virtual HWND Handle() = 0;
};
