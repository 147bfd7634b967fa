/*
 * Reads the dates that rules and reports write and steps a date on by one day. Rule dates must be
 * exactly "YYYY-MM-DD". A report's "Performed on" text is tried in three orders: year-month-day,
 * month-day-year and day-month-year. Each reading is kept only when it makes a real date. All of
 * these paths split text with TakeNumber and check the result with IsRealDate.
 */
#include "reader/rules/report_date.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace {

// One number of a date: its value and how many digits it was written with.
struct DateNumber {
    int value = 0;
    std::size_t digits = 0;
};

// Takes one to four leading digits and moves the view past them. It fails on no digit, or when a
// fifth digit follows, so "12345" is refused rather than split. Example: "2025-01" gives value
// 2025 with 4 digits and leaves "-01".
std::optional<DateNumber> TakeNumber(std::string_view& text)
{
    std::size_t digits = 0;
    while (digits < text.size() && digits < 4 && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    if (digits == 0 || (digits < text.size() && text[digits] >= '0' && text[digits] <= '9'))
        return std::nullopt;
    DateNumber number{0, digits};
    std::from_chars(text.data(), text.data() + digits, number.value);
    text.remove_prefix(digits);
    return number;
}

bool IsLeap(int year)
{
    // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool IsRealDate(const CalendarDate& date)
{
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1)
        return false;
    // February gains a day only in a leap year: 2024-02-29 passes as 29 <= 28 + 1.
    return date.day <= kDays[date.month - 1] + (date.month == 2 && IsLeap(date.year) ? 1 : 0);
}

std::optional<int> Year(const DateNumber& number)
{
    // Only two or four digits make a year; one or three give none, so such a reading is dropped.
    if (number.digits == 4)
        return number.value;
    // Windows' default for two-digit years: the century that ends with 2029.
    if (number.digits == 2)
        return number.value >= 30 ? 1900 + number.value : 2000 + number.value;
    return std::nullopt;
}

}  // namespace

std::optional<CalendarDate> ParseRuleDate(std::string_view text)
{
    // The length and dash checks come first, so each TakeNumber stops at a dash.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    std::string_view rest = text;
    std::optional<DateNumber> year = TakeNumber(rest);
    // Skips the dash; the empty check keeps remove_prefix from running on an empty view.
    rest.remove_prefix(rest.empty() ? 0 : 1);
    std::optional<DateNumber> month = TakeNumber(rest);
    rest.remove_prefix(rest.empty() ? 0 : 1);
    std::optional<DateNumber> day = TakeNumber(rest);
    if (!year || !month || !day || year->digits != 4 || month->digits != 2 || day->digits != 2 || !rest.empty())
        return std::nullopt;
    CalendarDate date{year->value, month->value, day->value};
    return IsRealDate(date) ? std::optional(date) : std::nullopt;
}

CalendarDate NextDay(const CalendarDate& date)
{
    // Tries the next day, then the first of the next month, then January 1 of the next year.
    // Example: 2025-12-31 gives 2025-12-32, not real, then 2025-13-01, not real, so 2026-01-01.
    CalendarDate next{date.year, date.month, date.day + 1};
    if (IsRealDate(next))
        return next;
    next = {date.year, date.month + 1, 1};
    return IsRealDate(next) ? next : CalendarDate{date.year + 1, 1, 1};
}

std::vector<CalendarDate> ReadingsOfReportDate(std::string_view performedOn, std::string_view dateSeparator)
{
    // A separator holding a digit or blank could not be told apart from the numbers or from the
    // blank allowed after it.
    if (dateSeparator.empty() || dateSeparator.find_first_of("0123456789 ") != std::string_view::npos)
        return {};
    std::string_view rest = performedOn;
    std::array<DateNumber, 3> numbers;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) {
            if (!rest.starts_with(dateSeparator))
                return {};
            rest.remove_prefix(dateSeparator.size());
            if (rest.starts_with(' '))
                rest.remove_prefix(1);
        }
        std::optional<DateNumber> number = TakeNumber(rest);
        if (!number)
            return {};
        numbers[i] = *number;
    }
    // A trailing separator is allowed, and the date must end there or be followed by a blank
    // before the time. Example: "12.11.2025. 10:00".
    if (rest.starts_with(dateSeparator))
        rest.remove_prefix(dateSeparator.size());
    if (!rest.empty() && !rest.starts_with(' '))
        return {};

    // The positions of year, month and day in each order.
    constexpr std::array<std::array<int, 3>, 3> kOrders = {{{0, 1, 2}, {2, 0, 1}, {2, 1, 0}}};
    std::vector<CalendarDate> readings;
    // Example "12/11/2025": year first gives year 2012, but the day "2025" has four digits, so
    // that order is skipped. Month first gives December 11, 2025, and day first gives November 12,
    // 2025.
    for (const auto& order : kOrders) {
        const DateNumber &year = numbers[order[0]], &month = numbers[order[1]], &day = numbers[order[2]];
        std::optional<int> yearValue = Year(year);
        // Month and day may be written with one or two digits, never more.
        if (!yearValue || month.digits > 2 || day.digits > 2)
            continue;
        CalendarDate date{*yearValue, month.value, day.value};
        // Both orders can give the same date, as with "05/05/2025"; such a date is kept once.
        if (IsRealDate(date) && std::find(readings.begin(), readings.end(), date) == readings.end())
            readings.push_back(date);
    }
    return readings;
}
