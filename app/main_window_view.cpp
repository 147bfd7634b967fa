#include "app/main_window.h"

#include <commctrl.h>

#include "win/window_text.h"

// What the form's handlers and the run's stages do to the controls (the FormView side of the
// window); the window's own life and messages are in main_window.cpp.

namespace {

constexpr DWORD kFileNameIntervalMs = 16;

}  // namespace

std::wstring MainWindow::Caption()
{
    return WindowText(hwnd_);
}

void MainWindow::SetCaption(const std::wstring& caption)
{
    ::SetWindowTextW(hwnd_, caption.c_str());
}

void MainWindow::SetVerifyEnabled(bool enabled)
{
    ::EnableWindow(control(IdVerify), enabled);
}

void MainWindow::SetVerifyCaption(const std::wstring& text)
{
    ::SetWindowTextW(control(IdVerify), text.c_str());
}

void MainWindow::SetCancelEnabled(bool enabled)
{
    ::EnableWindow(control(IdCancel), enabled);
}

void MainWindow::SetNetworkCheckEnabled(bool enabled)
{
    ::EnableWindow(control(IdNetworkCheck), enabled);
}

bool MainWindow::IsNetworkCheckChecked()
{
    return ::SendMessageW(control(IdNetworkCheck), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindow::SetScanningLabelEnabled(bool enabled)
{
    ::EnableWindow(control(IdScanningLabel), enabled);
}

void MainWindow::StepProgress()
{
    ::SendMessageW(control(IdProgress), PBM_STEPIT, 0, 0);
}

void MainWindow::ShowFileName(std::wstring_view text)
{
    pendingFileName_.assign(text);
    fileNamePending_ = true;
    if (::GetTickCount() - lastFileNameTick_ >= kFileNameIntervalMs)
        FlushFileName();
}

void MainWindow::FlushFileName()
{
    if (!fileNamePending_ || !hwnd_)
        return;
    ::SetWindowTextW(control(IdFileName), pendingFileName_.c_str());
    fileNamePending_ = false;
    lastFileNameTick_ = ::GetTickCount();
}

void MainWindow::ProcessMessages()
{
    // Asking whether anything waits is cheaper than an empty PeekMessageW.
    if (HIWORD(::GetQueueStatus(QS_ALLINPUT)) == 0)
        return;
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Leave it for the message loop, which ends the program.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        DispatchOne(msg);
    }
}

bool MainWindow::IsMinimised()
{
    return hwnd_ && ::IsIconic(hwnd_);
}

void MainWindow::Restore()
{
    ::ShowWindow(hwnd_, SW_RESTORE);
}

void MainWindow::Terminate()
{
    FlushFileName();
    terminating_ = true;
    ::PostQuitMessage(0);
}
