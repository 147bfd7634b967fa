#include "sysinfo/regional_settings.h"

#include <optional>
#include <vector>

#include "win/seams.h"

namespace {

std::optional<std::wstring> ReadText(LCID locale, LCTYPE type)
{
    const auto& getLocaleInfo = GetSeams().getLocaleInfo;
    int size = getLocaleInfo(locale, type, nullptr, 0);
    if (size <= 0)
        return std::nullopt;
    std::vector<wchar_t> data(static_cast<size_t>(size) + 1, L'\0');
    if (getLocaleInfo(locale, type, data.data(), size) <= 0)
        return std::nullopt;
    return std::wstring(data.data());
}

// The numeric settings are stored as decimal texts; one that cannot be read counts as 0.
int ReadNumber(LCID locale, LCTYPE type)
{
    std::optional<std::wstring> text = ReadText(locale, type);
    if (!text || text->empty())
        return 0;
    int value = 0;
    for (wchar_t c : *text) {
        if (c < L'0' || c > L'9' || value > 100000)
            return 0;
        value = value * 10 + (c - L'0');
    }
    return value;
}

// A separator is one character: a value that does not fit a buffer of two units (missing, or
// longer than one character) gives the default. An empty value gives it too, so that no null
// character ends up in the report text.
wchar_t ReadSeparator(LCID locale, LCTYPE type, wchar_t fallback)
{
    wchar_t buffer[2] = {};
    if (GetSeams().getLocaleInfo(locale, type, buffer, 2) <= 0 || buffer[0] == L'\0')
        return fallback;
    return buffer[0];
}

RegionalSettings& Current()
{
    static RegionalSettings settings;
    return settings;
}

}  // namespace

RegionalSettings ReadRegionalSettings(LCID locale)
{
    RegionalSettings settings;
    settings.locale = locale;
    settings.shortDateFormat = ReadText(locale, LOCALE_SSHORTDATE).value_or(L"");
    settings.twelveHourClock = ReadNumber(locale, LOCALE_ITIME) == 0;
    settings.hourLeadingZero = ReadNumber(locale, LOCALE_ITLZERO) != 0;
    settings.designatorFirst = ReadNumber(locale, LOCALE_ITIMEMARKPOSN) != 0;
    settings.amDesignator = ReadText(locale, LOCALE_S1159).value_or(L"");
    settings.pmDesignator = ReadText(locale, LOCALE_S2359).value_or(L"");
    settings.dateSeparator = ReadSeparator(locale, LOCALE_SDATE, L'/');
    settings.decimalSeparator = ReadSeparator(locale, LOCALE_SDECIMAL, L'.');
    settings.thousandSeparator = ReadSeparator(locale, LOCALE_STHOUSAND, L',');
    settings.timeSeparator = ReadSeparator(locale, LOCALE_STIME, L':');
    return settings;
}

const RegionalSettings& CurrentRegionalSettings()
{
    return Current();
}

void LoadRegionalSettings(LCID locale)
{
    Current() = ReadRegionalSettings(locale);
}
