#include "app/main_window.h"

#include <commctrl.h>

#include <algorithm>

#include "common/error.h"
#include "sysinfo/startup.h"
#include "win/dpi.h"
#include "win/failure_message.h"
#include "win/seams.h"
#include "win/system_error.h"

namespace {

constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kWindowExStyle = 0;
constexpr int kClientWidth = 794;
constexpr int kClientHeight = 131;
constexpr DWORD kFileNameIntervalMs = 16;

struct ControlSpec {
    MainWindow::ControlId id;
    const wchar_t* className;
    const wchar_t* text;
    DWORD style;
    DWORD exStyle;
    int left, top, width, height;  // at 96 dpi, within the client area
};

// In tab order: the controls are created in this order, which is also their tab order.
const ControlSpec kControls[] = {
    {MainWindow::IdVerify, WC_BUTTONW, L"Verify", WS_TABSTOP | BS_PUSHBUTTON, 0, 10, 10, 75, 25},
    {MainWindow::IdCancel, WC_BUTTONW, L"Cancel", WS_TABSTOP | BS_PUSHBUTTON | WS_DISABLED, 0, 707, 10, 75, 25},
    {MainWindow::IdProgress, PROGRESS_CLASSW, L"", 0, 0, 10, 50, 772, 10},
    {MainWindow::IdFileName, WC_EDITW, L"", WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 70, 75, 712, 21},
    {MainWindow::IdNetworkCheck, WC_BUTTONW, L" Do not scan network drives", WS_TABSTOP | BS_AUTOCHECKBOX, 0, 630, 106,
     155, 17},
    {MainWindow::IdScanningLabel, WC_STATICW, L"Scanning :", SS_LEFT | WS_DISABLED, 0, 10, 78, 50, 13},
};

std::wstring WindowText(HWND window)
{
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The label grows to its text, as a label sized to its text would: with a face wider than the
// designed one (Wine's Tahoma) it would otherwise lose its last characters.
int TextWidth(HWND window, HFONT font)
{
    std::wstring text = WindowText(window);
    HDC dc = ::GetDC(window);
    if (!dc)
        return 0;
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    return size.cx;
}

// Everything thrown inside a window procedure, and whatever stops the start, ends here: exceptions
// must not cross into Windows, and the program must not vanish without a word.
void ShowUnexpectedError(HWND owner, const std::wstring& message)
{
    GetSeams().messageBox(owner, message.c_str(), L"Dorvex", MB_OK | MB_ICONERROR);
}

bool IsPushButton(HWND control)
{
    return ::SendMessageW(control, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
}

}  // namespace

MainWindow::MainWindow(FormActions actions) : form_(*this, std::move(actions)) {}

MainWindow::~MainWindow()
{
    if (hwnd_)
        ::DestroyWindow(hwnd_);
}

void MainWindow::Create()
{
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hIconSm = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                          ::GetSystemMetrics(SM_CXSMICON),
                                                          ::GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    if (!::RegisterClassExW(&windowClass) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw Error(L"Cannot register the window class: " + SystemErrorText(::GetLastError()));

    createError_.clear();
    // No owner: the main window itself carries the taskbar button.
    HWND hwnd = ::CreateWindowExW(kWindowExStyle, kClassName, L"Dorvex", kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                  kClientWidth, kClientHeight, nullptr, nullptr, instance, this);
    if (!hwnd) {
        if (!createError_.empty())
            throw Error(createError_);
        throw Error(L"Cannot create the main window: " + SystemErrorText(::GetLastError()));
    }
}

void MainWindow::Show()
{
    ::ShowWindow(hwnd_, SW_SHOWNORMAL);
    ::UpdateWindow(hwnd_);
    // Activation gives the focus to btnVerify; without a window manager (Wine under Xvfb) or when
    // another program keeps the foreground, the window may not be activated, so give it here too.
    HWND focus = ::GetFocus();
    if (!focus || !::IsChild(hwnd_, focus))
        FocusControl(::GetNextDlgTabItem(hwnd_, nullptr, FALSE));
}

int MainWindow::RunMessageLoop()
{
    Show();
    loopRunning_ = true;
    ScopeExit endLoop([this] { loopRunning_ = false; });
    MSG msg{};
    int exitCode = 0;
    for (;;) {
        BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            exitCode = static_cast<int>(msg.wParam);
            break;
        }
        if (got == -1)
            break;
        DispatchOne(msg);
    }
    if (hwnd_)
        ::DestroyWindow(hwnd_);
    return exitCode;
}

void MainWindow::DispatchOne(MSG& msg)
{
    // Tab and the arrow keys move between the controls as in a dialog.
    if (hwnd_ && ::IsDialogMessageW(hwnd_, &msg))
        return;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
}

LRESULT CALLBACK MainWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);

    try {
        return self->HandleMessage(message, wParam, lParam);
    } catch (...) {
        ShowUnexpectedError(hwnd, CurrentFailureMessage());
    }
    return 0;
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        try {
            CreateControls();
            LayOut(WindowDpi(hwnd_));
            form_.FormCreate();
        } catch (...) {
            createError_ = CurrentFailureMessage();
            return -1;
        }
        return 0;
    case WM_ACTIVATE:
        OnActivate(wParam);
        return 0;
    case WM_SETFOCUS:
        // The window itself was given the focus (a restore, a click on the caption): pass it on.
        if (!::IsIconic(hwnd_))
            RestoreFocus();
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED)
            OnCommand(LOWORD(wParam));
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_DPICHANGED: {
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        ::SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        LayOut(HIWORD(wParam));
        return 0;
    }
    case WM_SETTINGCHANGE:
        ReloadRegionalSettings();
        break;
    case WM_DESTROY:
        form_.FormDestroy();
        ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        hwnd_ = nullptr;
        // A window that failed while being created is destroyed before any loop runs: a quit
        // message then would close the box that tells why, before anyone could read it.
        if (loopRunning_ && !terminating_)
            ::PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(hwnd_, message, wParam, lParam);
}

void MainWindow::CreateControls()
{
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    for (const ControlSpec& spec : kControls) {
        HWND control = ::CreateWindowExW(spec.exStyle, spec.className, spec.text, WS_CHILD | WS_VISIBLE | spec.style, 0, 0,
                                         0, 0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.id)), instance,
                                         nullptr);
        if (!control)
            throw Error(L"Cannot create the window's controls: " + SystemErrorText(::GetLastError()));
    }
    ::SendMessageW(control(IdProgress), PBM_SETRANGE32, 0, 100);
    ::SendMessageW(control(IdProgress), PBM_SETPOS, 0, 0);
    ::SendMessageW(control(IdProgress), PBM_SETSTEP, 1, 0);
    ::SendMessageW(control(IdNetworkCheck), BM_SETCHECK, BST_CHECKED, 0);
}

void MainWindow::LayOut(UINT dpi)
{
    // Tahoma 8 pt: 11 pixels high at 96 dpi.
    UniqueGdiObject font(::CreateFontW(-::MulDiv(8, static_cast<int>(dpi), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                       DEFAULT_PITCH | FF_DONTCARE, L"Tahoma"));
    ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    for (const ControlSpec& spec : kControls) {
        HWND window = control(spec.id);
        ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
        int width = ScaleForDpi(spec.width, dpi);
        if (spec.id == IdScanningLabel)
            width = std::max(width, TextWidth(window, static_cast<HFONT>(font.get())));
        ::MoveWindow(window, ScaleForDpi(spec.left, dpi), ScaleForDpi(spec.top, dpi), width,
                     ScaleForDpi(spec.height, dpi), TRUE);
    }
    font_ = std::move(font);

    RECT outer = WindowRectForClient(ScaleForDpi(kClientWidth, dpi), ScaleForDpi(kClientHeight, dpi), kWindowStyle,
                                     kWindowExStyle, dpi);
    int width = outer.right - outer.left;
    int height = outer.bottom - outer.top;
    if (::IsWindowVisible(hwnd_)) {
        ::SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        // Centred on the screen when first shown.
        int left = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        int top = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
        ::SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void MainWindow::OnCommand(int id)
{
    if (id == IdCancel) {
        form_.btnCancelClick();
    } else if (id == IdVerify && !running_) {
        running_ = true;
        {
            ScopeExit endRun([this] { running_ = false; });
            form_.btnVerifyClick();
        }
        if (closeRequested_ && hwnd_ && !terminating_)
            ::DestroyWindow(hwnd_);
    }
}

void MainWindow::OnClose()
{
    if (!running_) {
        ::DestroyWindow(hwnd_);
        return;
    }
    // Closed while the run lets messages through (during the drive scan): the window cannot go away
    // under the run, so stop the scan and close once the run has offered its report for saving.
    closeRequested_ = true;
    form_.FIsCancelled = true;
}

// As a dialog does: the control that had the focus gets it back when the window is activated again
// (after another window, after a restore); the first in tab order (btnVerify) the first time.
void MainWindow::OnActivate(WPARAM wParam)
{
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        if (focus && ::IsChild(hwnd_, focus))
            focus_ = focus;
        return;
    }
    if (HIWORD(wParam))
        return;  // activated while minimised: WM_SETFOCUS follows when it is restored
    RestoreFocus();
}

void MainWindow::RestoreFocus()
{
    const bool kept = focus_ && ::IsChild(hwnd_, focus_) && ::IsWindowEnabled(focus_);
    FocusControl(kept ? focus_ : ::GetNextDlgTabItem(hwnd_, nullptr, FALSE));
}

// A focused push button is the one Enter presses, as in a dialog; no other button stays default.
void MainWindow::FocusControl(HWND control)
{
    if (!control)
        return;
    for (HWND child = ::GetWindow(hwnd_, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (child != control && (::SendMessageW(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
            ::SendMessageW(child, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
    if (IsPushButton(control))
        ::SendMessageW(control, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    ::SetFocus(control);
}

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

int RunProgram(const std::function<void()>& startUp, FormActions actions)
{
    // No system box for a drive without a medium, from the start-up probes on: such a drive is
    // passed over, and no one should have to answer for it.
    ::SetErrorMode(::GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    MainWindow window(std::move(actions));
    try {
        startUp();
        window.Create();
    } catch (...) {
        ShowUnexpectedError(nullptr, CurrentFailureMessage());
        return 1;
    }
    return window.RunMessageLoop();
}
