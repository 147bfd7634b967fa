#pragma once
#include <compare>
#include <optional>
#include <string_view>
#include <vector>

struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
    auto operator<=>(const CalendarDate&) const = default;
};

// A date as support writes it in a rule: "2026-01-01", nothing else.
std::optional<CalendarDate> ParseRuleDate(std::string_view text);
CalendarDate NextDay(const CalendarDate& date);

// The dates the header's "Performed on" text can stand for. Dorvex.exe writes the date in the
// customer's short date format, which the report does not name: only its separator (the header's
// date separator) is known. So the text is read as three numbers between separators (a blank may
// follow one, a separator may end the date) before the time, in each order a short date format
// uses: year-month-day, month-day-year, day-month-year; a two-digit year as Windows reads one,
// 1930 to 2029. Every reading that makes a real date is given: "12/11/2025" is two dates, and a
// rule holds only when it holds for both. None when the text is no such date.
std::vector<CalendarDate> ReadingsOfReportDate(std::string_view performedOn, std::string_view dateSeparator);
