#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "common/error.h"
#include "win/seams.h"

namespace {

std::wstring Text(HWND window)
{
    wchar_t buffer[256] = {};
    ::GetWindowTextW(window, buffer, 256);
    return buffer;
}

std::wstring ClassOf(HWND window)
{
    wchar_t buffer[64] = {};
    ::GetClassNameW(window, buffer, 64);
    return buffer;
}

RECT ClientRectOf(HWND control)
{
    RECT rect;
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        window.Create();
        // The layout is designed at 96 dpi; Xvfb under Wine reports 96.
        ASSERT_EQ(::GetDeviceCaps(::GetDC(nullptr), LOGPIXELSY), 96);
    }
    MainWindow window;
};

struct ControlCase {
    MainWindow::ControlId id;
    const wchar_t* className;
    const wchar_t* text;
    RECT rect;  // left, top, right, bottom at 96 dpi
    bool enabled;
};

}  // namespace

TEST_F(MainWindowTest, ControlsStartAsDesigned)
{
    const ControlCase cases[] = {
        {MainWindow::IdVerify, L"Button", L"Verify", {10, 10, 85, 35}, true},
        {MainWindow::IdCancel, L"Button", L"Cancel", {707, 10, 782, 35}, false},
        {MainWindow::IdProgress, L"msctls_progress32", L"", {10, 50, 782, 60}, true},
        {MainWindow::IdFileName, L"Edit", L"", {70, 75, 782, 96}, true},
        {MainWindow::IdNetworkCheck, L"Button", L" Do not scan network drives", {630, 106, 785, 123}, true},
        {MainWindow::IdScanningLabel, L"Static", L"Scanning :", {10, 78, 60, 91}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        HWND control = window.control(c.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(ClassOf(control), c.className);
        EXPECT_EQ(Text(control), c.text);
        RECT rect = ClientRectOf(control);
        EXPECT_EQ(rect.left, c.rect.left);
        EXPECT_EQ(rect.top, c.rect.top);
        EXPECT_EQ(rect.bottom, c.rect.bottom);
        if (c.id == MainWindow::IdScanningLabel)
            EXPECT_GE(rect.right, c.rect.right);  // grows to its text with a wider face
        else
            EXPECT_EQ(rect.right, c.rect.right);
        EXPECT_EQ(::IsWindowEnabled(control) != FALSE, c.enabled);
    }

    EXPECT_TRUE(::GetWindowLongW(window.control(MainWindow::IdFileName), GWL_STYLE) & ES_READONLY);
    EXPECT_EQ(::SendMessageW(window.control(MainWindow::IdNetworkCheck), BM_GETCHECK, 0, 0), BST_CHECKED);
    HWND progress = window.control(MainWindow::IdProgress);
    EXPECT_EQ(::SendMessageW(progress, PBM_GETPOS, 0, 0), 0);
    EXPECT_EQ(::SendMessageW(progress, PBM_GETRANGE, FALSE, 0), 100);
    EXPECT_EQ(::SendMessageW(progress, PBM_GETRANGE, TRUE, 0), 0);
}

TEST_F(MainWindowTest, TabOrderRunsThroughTheFocusableControls)
{
    HWND main = window.Handle();
    std::vector<HWND> order;
    HWND first = ::GetNextDlgTabItem(main, nullptr, FALSE);
    for (HWND item = first; item && order.size() < 10;) {
        order.push_back(item);
        item = ::GetNextDlgTabItem(main, item, FALSE);
        if (item == first)
            break;
    }
    // Cancel is disabled at start, so the cycle skips it; the label and the bar take no focus.
    std::vector<HWND> expected{window.control(MainWindow::IdVerify), window.control(MainWindow::IdFileName),
                               window.control(MainWindow::IdNetworkCheck)};
    EXPECT_EQ(order, expected);

    // Creation order is the tab order, Cancel and the bar included.
    std::vector<int> ids;
    for (HWND child = ::GetWindow(main, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        ids.push_back(::GetDlgCtrlID(child));
    EXPECT_EQ(ids, (std::vector<int>{MainWindow::IdVerify, MainWindow::IdCancel, MainWindow::IdProgress,
                                     MainWindow::IdFileName, MainWindow::IdNetworkCheck, MainWindow::IdScanningLabel}));
}

TEST_F(MainWindowTest, FixedSizeWindowWithVersionInCaptionAndTahoma)
{
    HWND main = window.Handle();
    EXPECT_EQ(Text(main), L"Dorvex (" DORVEX_VERSION_TEXT L")");

    LONG style = ::GetWindowLongW(main, GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_EQ(::GetWindow(main, GW_OWNER), nullptr);  // owns its taskbar button

    RECT client;
    ::GetClientRect(main, &client);
    EXPECT_EQ(client.right, 794);
    EXPECT_EQ(client.bottom, 131);

    LOGFONTW font{};
    auto handle = reinterpret_cast<HFONT>(::SendMessageW(window.control(MainWindow::IdVerify), WM_GETFONT, 0, 0));
    ASSERT_TRUE(::GetObjectW(handle, sizeof font, &font));
    EXPECT_STREQ(font.lfFaceName, L"Tahoma");
    EXPECT_EQ(font.lfHeight, -11);
    EXPECT_EQ(font.lfWeight, FW_NORMAL);
}

TEST_F(MainWindowTest, CancelSetsTheFlagAndNothingElse)
{
    TfrmMain& form = window.form();
    EXPECT_FALSE(form.FIsCancelled);
    form.btnCancelClick();
    EXPECT_TRUE(form.FIsCancelled);
    EXPECT_TRUE(form.FLogData.empty());
    EXPECT_FALSE(::IsWindowEnabled(window.control(MainWindow::IdCancel)));
    EXPECT_TRUE(::IsWindowEnabled(window.control(MainWindow::IdVerify)));
    EXPECT_EQ(Text(window.control(MainWindow::IdVerify)), L"Verify");
}

TEST_F(MainWindowTest, FileNameShownAtScreenRateKeepsTheLastText)
{
    HWND edit = window.control(MainWindow::IdFileName);
    for (int i = 0; i < 1000; ++i)
        window.ShowFileName(L"C:\\Folder" + std::to_wstring(i) + L"\\");
    window.FlushFileName();
    EXPECT_EQ(Text(edit), L"C:\\Folder999\\");
}

namespace {

// A window whose Verify counts presses instead of running the verification.
class KeyboardTest : public testing::Test {
protected:
    void SetUp() override
    {
        window.Create();
        window.Show();
        verify = window.control(MainWindow::IdVerify);
        cancel = window.control(MainWindow::IdCancel);
        edit = window.control(MainWindow::IdFileName);
        check = window.control(MainWindow::IdNetworkCheck);
    }

    // Posts a key press to the control with the focus and lets the window's message handling run, as
    // the message loop does. Without a window manager no key reaches the window from the display.
    void Press(UINT key, bool shift = false)
    {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        ::SetKeyboardState(keys);
        HWND target = ::GetFocus() ? ::GetFocus() : window.Handle();
        ::PostMessageW(target, WM_KEYDOWN, key, 1);
        ::PostMessageW(target, WM_KEYUP, key, 0xC0000001);
        window.ProcessMessages();
        keys[VK_SHIFT] = 0;
        ::SetKeyboardState(keys);
    }

    int presses = 0;
    MainWindow window{FormActions{nullptr, [this](TfrmMain&) { ++presses; }}};
    HWND verify = nullptr, cancel = nullptr, edit = nullptr, check = nullptr;
};

}  // namespace

TEST_F(KeyboardTest, VerifyHasTheFocusAtStartAndEnterOrSpacePressesIt)
{
    EXPECT_EQ(::GetFocus(), verify);
    Press(VK_RETURN);
    EXPECT_EQ(presses, 1);
    Press(VK_SPACE);
    EXPECT_EQ(presses, 2);
}

TEST_F(KeyboardTest, TabAndShiftTabFollowTheTabOrder)
{
    // Cancel is disabled at start, the bar and the label take no focus.
    const struct {
        bool shift;
        HWND expected;
    } steps[] = {{false, edit}, {false, check}, {false, verify}, {true, check}, {true, edit}, {true, verify}};
    for (const auto& step : steps) {
        Press(VK_TAB, step.shift);
        EXPECT_EQ(::GetFocus(), step.expected) << (step.shift ? "Shift+Tab" : "Tab");
    }

    // The window has no default button: Enter elsewhere presses nothing.
    Press(VK_TAB);
    Press(VK_RETURN);
    EXPECT_EQ(presses, 0);

    // With Cancel enabled (the drive scan), Tab reaches it and Enter presses it, not Verify.
    ::EnableWindow(cancel, TRUE);
    Press(VK_TAB, true);
    Press(VK_TAB, true);
    Press(VK_TAB);
    EXPECT_EQ(::GetFocus(), cancel);
    Press(VK_RETURN);
    EXPECT_TRUE(window.form().FIsCancelled);
    EXPECT_EQ(presses, 0);
}

TEST_F(KeyboardTest, FocusIsKeptAcrossDeactivationMinimiseAndRestore)
{
    Press(VK_TAB);
    Press(VK_TAB);
    ASSERT_EQ(::GetFocus(), check);

    // The messages a dialog answers, as Windows sends them when another window comes to the front.
    ::SendMessageW(window.Handle(), WM_ACTIVATE, WA_INACTIVE, 0);
    ::SetFocus(nullptr);
    ::SendMessageW(window.Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(::GetFocus(), check);

    // Another window of the program really taking the activation and giving it back.
    HWND other = ::CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    ::SetActiveWindow(other);
    EXPECT_NE(::GetFocus(), check);
    ::SetActiveWindow(window.Handle());
    EXPECT_EQ(::GetFocus(), check);
    ::DestroyWindow(other);

    ::ShowWindow(window.Handle(), SW_MINIMIZE);
    ::ShowWindow(window.Handle(), SW_RESTORE);
    window.ProcessMessages();
    EXPECT_EQ(::GetFocus(), check);
    Press(VK_SPACE);
    EXPECT_EQ(::SendMessageW(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

// Before, a failure while the window was being created posted the quit message as the window went
// away, and the message box that should have told why closed before it was seen.
TEST(RunProgram, AFailureBeforeTheMessageLoopIsShownBeforeTheProgramEnds)
{
    struct Case {
        const char* what;
        std::function<void()> startUp;
        std::function<std::wstring()> programVersion;  // FormCreate asks for it while the window is created
        const wchar_t* message;
    };
    const Case cases[] = {
        {"start-up fails", [] { throw Error(L"Cannot read the system's facts"); }, nullptr,
         L"Cannot read the system's facts"},
        {"creation fails with the program's error", [] {}, []() -> std::wstring { throw Error(L"No version"); },
         L"No version"},
        {"creation runs out of memory", [] {}, []() -> std::wstring { throw std::bad_alloc(); }, L"Not enough memory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SeamsOverride seams;
        std::vector<std::wstring> shown;
        bool quitWaiting = false;
        seams->messageBox = [&](HWND, const wchar_t* text, const wchar_t*, UINT) {
            shown.emplace_back(text);
            MSG msg;
            quitWaiting = ::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
            return IDOK;
        };
        DWORD errorModeAtStartUp = 0;
        auto startUp = [&] {
            errorModeAtStartUp = ::GetErrorMode();
            c.startUp();
        };

        EXPECT_EQ(RunProgram(startUp, FormActions{c.programVersion, nullptr}), 1);

        EXPECT_EQ(shown, std::vector<std::wstring>{c.message});
        EXPECT_FALSE(quitWaiting) << "the box would close at once";
        EXPECT_EQ(::FindWindowW(MainWindow::kClassName, nullptr), nullptr);
        // Drives without a medium raise no system box, from the start on.
        EXPECT_EQ(errorModeAtStartUp & (SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX),
                  static_cast<UINT>(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX));
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
}
