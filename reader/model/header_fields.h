#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "reader/model/report_model.h"
#include "report_format/report_lines.h"

// The header's fields, once, in report order: the line each is read from and the names under which
// the outputs show it. The parser, the JSON, the page, the summary and the comparison all go by it.
struct HeaderFieldSpec {
    HeaderField ReportHeader::*member;
    std::string_view linePrefix;  // the report line's text before the value
    std::string_view key;         // the JSON member
    std::string_view name;        // in a sentence and in the comparison
    std::string_view title;       // the page's row
};

inline constexpr std::array<HeaderFieldSpec, 9> kHeaderFields = {{
    {&ReportHeader::programVersion, kProgramVersionPrefix, "program_version", "program version", "Dorvex version"},
    {&ReportHeader::performedOn, kPerformedOnPrefix, "performed_on", "performed on", "Performed on"},
    {&ReportHeader::windowsType, kWindowsTypePrefix, "windows_type", "Windows type", "Windows type"},
    {&ReportHeader::windowsVersion, kWindowsVersionPrefix, "windows_version", "Windows version", "Windows version"},
    {&ReportHeader::language, kLanguagePrefix, "language", "language", "Language"},
    {&ReportHeader::dateSeparator, kDateSeparatorPrefix, "date_separator", "date separator", "Date separator"},
    {&ReportHeader::decimalSeparator, kDecimalSeparatorPrefix, "decimal_separator", "decimal separator",
     "Decimal separator"},
    {&ReportHeader::thousandSeparator, kThousandSeparatorPrefix, "thousand_separator", "thousand separator",
     "Thousand separator"},
    {&ReportHeader::timeSeparator, kTimeSeparatorPrefix, "time_separator", "time separator", "Time separator"},
}};

// The header's last four fields: the regional settings' separators.
inline constexpr std::span<const HeaderFieldSpec> kSeparatorFields = std::span(kHeaderFields).last(4);

// The field's value as the outputs show it: the Windows type says " (server)" on a server release.
std::string HeaderFieldText(const ReportHeader& header, const HeaderFieldSpec& field);
std::string ShownWindowsType(const ReportHeader& header);
