#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "sysinfo/regional_settings.h"

// The machine facts a header shows besides the date and the regional separators.
struct HeaderFacts {
    std::wstring programVersion;
    std::wstring windowsName;
    bool isServer = false;
    std::uint32_t majorVersion = 0;
    std::uint32_t minorVersion = 0;
    std::wstring languageName;
};

// The date in the short date format, then, unless the time is exactly midnight, one blank and the
// time built from the clock settings (12 or 24 hours, leading zero, designator before or after).
std::wstring FormatHeaderDateTime(const SYSTEMTIME& time, const RegionalSettings& settings);

// The twelve header lines joined by CR LF; the last line has no line end.
std::wstring FormatReportHeader(const SYSTEMTIME& time, const RegionalSettings& settings, const HeaderFacts& facts);

// The header of a finished report: the running program's version, the local time now (through the
// clock seam) and the regional settings in force.
std::wstring BuildReportHeader();
