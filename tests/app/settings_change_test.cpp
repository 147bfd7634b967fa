#include <gtest/gtest.h>

#include <windows.h>

#include "app/main_window.h"
#include "sysinfo/regional_settings.h"
#include "sysinfo/startup.h"
#include "win/seams.h"

// A user who changes the regional format while the window is open gets a header with the new
// separators: the window reloads them when Windows broadcasts the change.
TEST(MainWindowSettingsChange, ReloadsTheSeparators)
{
    MainWindow window;
    window.Create();
    {
        SeamsOverride seams;
        seams->getLocaleInfo = [](LCID, LCTYPE type, wchar_t* data, int length) -> int {
            const wchar_t* value = nullptr;
            switch (type & ~LOCALE_NOUSEROVERRIDE) {
            case LOCALE_SDECIMAL: value = L","; break;
            case LOCALE_STHOUSAND: value = L"."; break;
            case LOCALE_SDATE: value = L"-"; break;
            case LOCALE_STIME: value = L"."; break;
            default: return 0;
            }
            if (length == 0)
                return 2;
            wcscpy_s(data, length, value);
            return 2;
        };
        ::SendMessageW(window.Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
        const RegionalSettings& now = CurrentRegionalSettings();
        EXPECT_EQ(now.decimalSeparator, L',');
        EXPECT_EQ(now.thousandSeparator, L'.');
        EXPECT_EQ(now.dateSeparator, L'-');
        EXPECT_EQ(now.timeSeparator, L'.');
    }
    ReloadRegionalSettings();  // the real settings again for the tests that follow
}
