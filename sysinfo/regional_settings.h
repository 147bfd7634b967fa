#pragma once
#include <windows.h>

#include <string>

// The parts of the user's regional format that the report header uses, read once and kept until
// they are read again, so that a report shows the settings in force when its header was built.
struct RegionalSettings {
    LCID locale = LOCALE_USER_DEFAULT;
    std::wstring shortDateFormat;  // LOCALE_SSHORTDATE picture; empty: the locale's own short date
    bool twelveHourClock = true;   // LOCALE_ITIME 0
    bool hourLeadingZero = false;  // LOCALE_ITLZERO 1
    bool designatorFirst = false;  // LOCALE_ITIMEMARKPOSN not 0
    std::wstring amDesignator;     // LOCALE_S1159
    std::wstring pmDesignator;     // LOCALE_S2359
    wchar_t dateSeparator = L'/';
    wchar_t decimalSeparator = L'.';
    wchar_t thousandSeparator = L',';
    wchar_t timeSeparator = L':';
};

// Reads the settings of a locale through GetSeams().getLocaleInfo.
RegionalSettings ReadRegionalSettings(LCID locale);

// The settings in force; the defaults above until LoadRegionalSettings has run.
const RegionalSettings& CurrentRegionalSettings();
void LoadRegionalSettings(LCID locale);
