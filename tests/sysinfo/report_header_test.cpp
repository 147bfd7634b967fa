/*
 * Checks the report header: FormatHeaderDateTime against locale values, the separator fallbacks in
 * ReadRegionalSettings, FormatReportHeader line by line, and BuildReportHeader as a run puts it in
 * front of the log. Locale values come from a map that FakeLocaleInfo serves through the
 * getLocaleInfo seam. The fake follows GetLocaleInfoW's size rules, so a value that is too long or
 * missing fails to read as it would on the system. Every time is on the same fixed day, so only
 * the clock and the settings vary between cases.
 */
#include "sysinfo/report_header.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "sysinfo/file_version.h"
#include "sysinfo/startup.h"
#include "sysinfo/windows_identity.h"
#include "support/fake_view.h"
#include "win/seams.h"

namespace {

using LocaleValues = std::map<LCTYPE, std::wstring>;

// Answers like GetLocaleInfoW: the size with the null when asked with length 0, 0 when the buffer
// is too small or the value is missing.
int FakeLocaleInfo(const LocaleValues& values, LCTYPE type, wchar_t* data, int length)
{
    // A missing type fails with ERROR_INVALID_FLAGS, which the reader sees as an unreadable value.
    auto it = values.find(type);
    if (it == values.end()) {
        ::SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    const int size = static_cast<int>(it->second.size()) + 1;
    if (length == 0)
        return size;
    if (length < size) {
        ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Copies the value with its null, so "AM" needs a buffer of 3.
    std::copy(it->second.c_str(), it->second.c_str() + size, data);
    return size;
}

RegionalSettings SettingsFrom(const LocaleValues& values)
{
    // The seam holds only for this read and the real function is back on return. The LCID given is
    // ignored by the fake.
    SeamsOverride seams;
    seams->getLocaleInfo = [&values](LCID, LCTYPE type, wchar_t* data, int length) {
        return FakeLocaleInfo(values, type, data, length);
    };
    return ReadRegionalSettings(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT));
}

// The en-US values: a 12-hour clock, no leading zero on the hour, and the designator after the
// time.
const LocaleValues kUnitedStates = {
    {LOCALE_SSHORTDATE, L"M/d/yyyy"}, {LOCALE_ITIME, L"0"},     {LOCALE_ITLZERO, L"0"},
    {LOCALE_ITIMEMARKPOSN, L"0"},     {LOCALE_S1159, L"AM"},    {LOCALE_S2359, L"PM"},
    {LOCALE_SDATE, L"/"},             {LOCALE_SDECIMAL, L"."},  {LOCALE_STHOUSAND, L","},
    {LOCALE_STIME, L":"},
};

// Takes the base by value, so each variant is a copy with the changes laid over it.
LocaleValues With(LocaleValues values, const LocaleValues& changes)
{
    for (const auto& [type, value] : changes)
        values[type] = value;
    return values;
}

SYSTEMTIME Time(WORD hour, WORD minute, WORD second, WORD milliseconds = 0)
{
    SYSTEMTIME time = {};
    time.wYear = 2019;
    time.wMonth = 12;
    time.wDay = 4;
    time.wDayOfWeek = 3;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    time.wMilliseconds = milliseconds;
    return time;
}

struct DateTimeCase {
    const char* what;
    LocaleValues locale;
    SYSTEMTIME time;
    const wchar_t* expected;
};

TEST(ReportHeaderTest, DateAndTimeFollowTheRegionalSettings)
{
    const LocaleValues designatorFirst = With(kUnitedStates, {{LOCALE_SSHORTDATE, L"yyyy/MM/dd"},
                                                              {LOCALE_ITIMEMARKPOSN, L"1"},
                                                              {LOCALE_ITLZERO, L"1"},
                                                              {LOCALE_S1159, L"\u5348\u524D"},
                                                              {LOCALE_S2359, L"\u5348\u5F8C"}});
    const LocaleValues german = With(kUnitedStates, {{LOCALE_SSHORTDATE, L"dd.MM.yyyy"},
                                                     {LOCALE_ITIME, L"1"},
                                                     {LOCALE_ITLZERO, L"1"},
                                                     {LOCALE_STIME, L"."}});
    const LocaleValues noLeadingZero = With(german, {{LOCALE_ITLZERO, L"0"}});
    // In 12 hours, 14:05:09 is 2:05:09 PM, and hour 0 shows as 12 AM. At exactly 00:00:00.000 the
    // time is left out. One millisecond later it is shown, as 0.00.00 without a leading zero.
    const DateTimeCase cases[] = {
        {"12-hour, designator after", kUnitedStates, Time(10, 31, 2), L"12/4/2019 10:31:02 AM"},
        {"12-hour afternoon", kUnitedStates, Time(14, 5, 9), L"12/4/2019 2:05:09 PM"},
        {"12-hour noon", kUnitedStates, Time(12, 0, 0), L"12/4/2019 12:00:00 PM"},
        {"12-hour just after midnight", kUnitedStates, Time(0, 0, 1), L"12/4/2019 12:00:01 AM"},
        {"12-hour, designator before", designatorFirst, Time(9, 5, 3), L"2019/12/04 \u5348\u524D 09:05:03"},
        {"12-hour, designator before, afternoon", designatorFirst, Time(23, 59, 59),
         L"2019/12/04 \u5348\u5F8C 11:59:59"},
        {"24-hour with leading zero", german, Time(9, 5, 3), L"04.12.2019 09.05.03"},
        {"24-hour without leading zero", noLeadingZero, Time(9, 5, 3), L"04.12.2019 9.05.03"},
        {"24-hour evening", noLeadingZero, Time(21, 0, 0), L"04.12.2019 21.00.00"},
        {"midnight: date alone", german, Time(0, 0, 0), L"04.12.2019"},
        {"midnight in 12 hours", kUnitedStates, Time(0, 0, 0), L"12/4/2019"},
        {"one millisecond after midnight", noLeadingZero, Time(0, 0, 0, 1), L"04.12.2019 0.00.00"},
    };
    for (const DateTimeCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FormatHeaderDateTime(c.time, SettingsFrom(c.locale)), c.expected);
    }
}

TEST(ReportHeaderTest, SeparatorsFallBackToDefaults)
{
    const RegionalSettings own = SettingsFrom(
        With(kUnitedStates, {{LOCALE_SDATE, L"-"}, {LOCALE_SDECIMAL, L","}, {LOCALE_STHOUSAND, L"."}, {LOCALE_STIME, L"."}}));
    // Single-character values are taken as they are.
    EXPECT_EQ(own.dateSeparator, L'-');
    EXPECT_EQ(own.decimalSeparator, L',');
    EXPECT_EQ(own.thousandSeparator, L'.');
    EXPECT_EQ(own.timeSeparator, L'.');

    // Two characters do not fit the two-unit buffer; a missing value fails to read.
    LocaleValues odd = With(kUnitedStates, {{LOCALE_SDATE, L"//"}, {LOCALE_STHOUSAND, L"\u00A0\u00A0"}});
    odd.erase(LOCALE_SDECIMAL);
    odd.erase(LOCALE_STIME);
    // Each of the four falls back to its own default: / . , and :.
    const RegionalSettings defaults = SettingsFrom(odd);
    EXPECT_EQ(defaults.dateSeparator, L'/');
    EXPECT_EQ(defaults.decimalSeparator, L'.');
    EXPECT_EQ(defaults.thousandSeparator, L',');
    EXPECT_EQ(defaults.timeSeparator, L':');

    // An empty value would put a null character into the report.
    const RegionalSettings empty = SettingsFrom(With(kUnitedStates, {{LOCALE_STHOUSAND, L""}}));
    // An empty value falls back just like a missing one.
    EXPECT_EQ(empty.thousandSeparator, L',');
}

// The real GetLocaleInfoW behind the seam: the size query, and a one-character value that fits the
// two-unit buffer. The test prefix is en-US.
TEST(ReportHeaderTest, ReadsTheRealUserSettings)
{
    // Unlike the other tests, this reads the real locale, so it holds only where the user locale
    // is en-US.
    const RegionalSettings settings = ReadRegionalSettings(LOCALE_USER_DEFAULT);
    EXPECT_EQ(settings.shortDateFormat, L"M/d/yyyy");
    EXPECT_TRUE(settings.twelveHourClock);
    EXPECT_FALSE(settings.hourLeadingZero);
    EXPECT_FALSE(settings.designatorFirst);
    EXPECT_EQ(settings.amDesignator, L"AM");
    EXPECT_EQ(settings.pmDesignator, L"PM");
    EXPECT_EQ(settings.dateSeparator, L'/');
    EXPECT_EQ(settings.decimalSeparator, L'.');
    EXPECT_EQ(settings.thousandSeparator, L',');
    EXPECT_EQ(settings.timeSeparator, L':');
    // 17 hours on a 12-hour clock without a leading zero gives 5:08:09 PM.
    EXPECT_EQ(FormatHeaderDateTime(Time(17, 8, 9), settings), L"12/4/2019 5:08:09 PM");
}

TEST(ReportHeaderTest, TwelveLinesForAServerRelease)
{
    HeaderFacts facts;
    facts.programVersion = L"1.0.12.1";
    facts.windowsName = L"WindowsServer2008";
    facts.isServer = true;
    facts.majorVersion = 6;
    facts.minorVersion = 0;
    facts.languageName = L"English (United States)";
    // "''" is two characters, so it falls back to ','. The one-character ',' for the decimal
    // separator is kept, as the last lines show.
    const RegionalSettings settings =
        SettingsFrom(With(kUnitedStates, {{LOCALE_STHOUSAND, L"''"}, {LOCALE_SDECIMAL, L","}}));

    // The server note follows the type only when isServer is set. Lines are joined by CRLF, with
    // none after the last.
    EXPECT_EQ(FormatReportHeader(Time(10, 31, 2), settings, facts),
              L"Dorvex.exe, version 1.0.12.1\r\n"
              L"\r\n"
              L"Performed on: 12/4/2019 10:31:02 AM\r\n"
              L"\r\n"
              L"MS Windows type = WindowsServer2008 (This is a MS Windows server)\r\n"
              L"MS Windows version = 6.0\r\n"
              L"\r\n"
              L"MS Windows language = English (United States)\r\n"
              L"-Date Separator = /\r\n"
              L"-Decimal Separator = ,\r\n"
              L"-Thousand Separator = ,\r\n"
              L"-Time Separator = :");

    facts.windowsName = L"Windows7";
    facts.isServer = false;
    // At midnight the time is left out, and a non-server type has no note after it.
    const std::wstring header = FormatReportHeader(Time(0, 0, 0), settings, facts);
    EXPECT_NE(header.find(L"\r\nPerformed on: 12/4/2019\r\n\r\nMS Windows type = Windows7\r\nMS Windows version"),
              std::wstring::npos);
}

// The header as a run builds it: clock and regional settings through the seams, read again as on
// a settings change, joined in front of a report.
TEST(ReportHeaderTest, WholeHeaderInFrontOfAReport)
{
    // Two spaces are too long for the buffer and fall back to ','.
    const LocaleValues values = With(kUnitedStates, {{LOCALE_STHOUSAND, L"  "}});
    {
        SeamsOverride seams;
        seams->getLocaleInfo = [&values](LCID, LCTYPE type, wchar_t* data, int length) {
            return FakeLocaleInfo(values, type, data, length);
        };
        // The 600 milliseconds are not shown, so the header reads 3:04:05 PM.
        seams->getLocalTime = [](SYSTEMTIME* time) { *time = Time(15, 4, 5, 600); };
        InitialiseWindowsRelease();
        ReloadRegionalSettings();

        TestForm test;
        test.form.AddToLog(L"[Check program versions]", false, true);
        // The header goes before the line already in the log, with three CRLFs between them.
        test.form.PutInFrontOfLog(BuildReportHeader() + L"\r\n\r\n\r\n");

        // Built from the same functions the header uses, so the expected text holds on any release
        // the tests run on.
        const std::wstring expected =
            L"Dorvex.exe, version " + GetFileVersionText(L"") + L"\r\n\r\n" +
            L"Performed on: 12/4/2019 3:04:05 PM\r\n\r\n" +
            L"MS Windows type = " + GetWindowsName() + L"\r\n" +
            L"MS Windows version = " + std::to_wstring(GetWindowsVersionNumbers().major) + L"." +
            std::to_wstring(GetWindowsVersionNumbers().minor) + L"\r\n\r\n" +
            L"MS Windows language = " + GetWindowsLanguageName() + L"\r\n" +
            L"-Date Separator = /\r\n-Decimal Separator = .\r\n-Thousand Separator = ,\r\n-Time Separator = :\r\n" +
            L"\r\n\r\n[Check program versions]\r\n";
        EXPECT_EQ(test.form.FLogData, expected);
    }
    // Reads the settings again with the real function now that the seams are restored, so the fake
    // values do not reach later tests.
    ReloadRegionalSettings();
}

}  // namespace
