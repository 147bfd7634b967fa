#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "app/main_window.h"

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
