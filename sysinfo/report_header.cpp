/*
 * Builds the text header of a finished report. BuildReportHeader gathers the program version, the
 * local time through the clock seam and the Windows identity. FormatReportHeader then copies those
 * facts and the regional separators into HeaderValues, and HeaderText turns them into lines. The
 * date comes from the Windows short date formatter. The time is put together here from the clock
 * fields of RegionalSettings.
 */
#include "sysinfo/report_header.h"

#include <vector>

#include "common/error.h"
#include "report_format/report_lines.h"
#include "sysinfo/file_version.h"
#include "sysinfo/windows_identity.h"
#include "win/seams.h"
#include "win/system_error.h"

namespace {

std::wstring FormatDate(const SYSTEMTIME& time, const RegionalSettings& settings)
{
    const DWORD flags = settings.shortDateFormat.empty() ? DATE_SHORTDATE : 0;
    const wchar_t* picture = settings.shortDateFormat.empty() ? nullptr : settings.shortDateFormat.c_str();
    // The first call passes no buffer and asks for the size, which counts the closing null. The
    // second call fills a buffer of exactly that size.
    int size = ::GetDateFormatW(settings.locale, flags, &time, picture, nullptr, 0);
    // The buffer has at least one unit, so data() is usable even when sizing fails; that case
    // throws before the second call.
    std::vector<wchar_t> text(size > 0 ? static_cast<size_t>(size) : 1, L'\0');
    if (size <= 0 || ::GetDateFormatW(settings.locale, flags, &time, picture, text.data(), size) <= 0)
        throw Error(L"Cannot format the date: " + SystemErrorText(::GetLastError()));
    return text.data();
}

std::wstring TwoDigits(unsigned value)
{
    // Pads to two digits: 7 gives "07", and 12 stays "12".
    return (value < 10 ? L"0" : L"") + std::to_wstring(value);
}

}  // namespace

std::wstring FormatHeaderDateTime(const SYSTEMTIME& time, const RegionalSettings& settings)
{
    std::wstring text = FormatDate(time, settings);
    // Only a time of exactly 00:00:00.000 gives the bare date. A single millisecond later, a
    // 12-hour clock adds "12:00:00" and the AM designator.
    if (time.wHour == 0 && time.wMinute == 0 && time.wSecond == 0 && time.wMilliseconds == 0)
        return text;

    unsigned hour = time.wHour;
    if (settings.twelveHourClock) {
        // Maps to 1..12: hour 0 gives 12, 12 stays 12, and 13 gives 1.
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    std::wstring clock = (settings.hourLeadingZero ? TwoDigits(hour) : std::to_wstring(hour)) +
                         settings.timeSeparator + TwoDigits(time.wMinute) + settings.timeSeparator +
                         TwoDigits(time.wSecond);
    if (settings.twelveHourClock) {
        // The designator is chosen from the unconverted hour, so 12:xx takes the PM designator.
        const std::wstring& designator = time.wHour < 12 ? settings.amDesignator : settings.pmDesignator;
        clock = settings.designatorFirst ? designator + L" " + clock : clock + L" " + designator;
    }
    return text + L" " + clock;
}

std::wstring FormatReportHeader(const SYSTEMTIME& time, const RegionalSettings& settings, const HeaderFacts& facts)
{
    HeaderValues<wchar_t> values;
    values.programVersion = facts.programVersion;
    values.performedOn = FormatHeaderDateTime(time, settings);
    values.windowsType = facts.windowsName;
    values.server = facts.isServer;
    // For example, major 10 and minor 0 give "10.0".
    values.windowsVersion = std::to_wstring(facts.majorVersion) + L"." + std::to_wstring(facts.minorVersion);
    values.language = facts.languageName;
    values.dateSeparator = settings.dateSeparator;
    values.decimalSeparator = settings.decimalSeparator;
    values.thousandSeparator = settings.thousandSeparator;
    values.timeSeparator = settings.timeSeparator;
    return HeaderText(values);
}

std::wstring BuildReportHeader()
{
    HeaderFacts facts;
    // The empty path asks for this program's own file. A file without version data throws before
    // the clock or the Windows identity are read.
    facts.programVersion = GetFileVersionText(L"");
    SYSTEMTIME now = {};
    GetSeams().getLocalTime(&now);
    facts.windowsName = GetWindowsName();
    facts.isServer = IsServerWindows();
    const WindowsVersionNumbers numbers = GetWindowsVersionNumbers();
    facts.majorVersion = numbers.major;
    facts.minorVersion = numbers.minor;
    facts.languageName = GetWindowsLanguageName();
    // Uses the regional settings last loaded, which are the struct defaults when
    // LoadRegionalSettings has not run.
    return FormatReportHeader(now, CurrentRegionalSettings(), facts);
}
