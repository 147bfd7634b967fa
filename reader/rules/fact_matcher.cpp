/*
 * Matches the conditions on the report itself and the groups, and All, which lets every condition
 * in a list hold or none. All visits each condition's operator() in list order and merges the
 * matches, stopping at the first that fails. Groups reuse All on each member. "not" also asks
 * Decided whether the view shows enough for a failure to be certain.
 */
#include "reader/rules/condition_matcher.h"

#include <algorithm>

#include "reader/parse/report_line_split.h"
#include "reader/rules/report_date.h"

namespace {

// A line condition quotes this many of the lines it finds, and stops reading there: a pattern that
// finds something in every line of a large report holds on its first lines as well.
constexpr std::size_t kQuotedLines = 10;

// Whether the condition holds on the report's date: on every date its text can stand for.
bool DateHolds(const PerformedCondition& c, const std::vector<CalendarDate>& readings)
{
    // An unreadable date, with no readings, never holds. A text that can stand for two days holds
    // only if both do.
    return !readings.empty() && std::all_of(readings.begin(), readings.end(), [&](const CalendarDate& date) {
        return (!c.before || date < *c.before) && (!c.after || date > *c.after);
    });
}

}  // namespace

std::optional<Match> ConditionMatcher::All(const std::vector<Condition>& conditions) const
{
    Match all;
    for (const Condition& condition : conditions) {
        // Visits the operator() for the kind the condition holds.
        std::optional<Match> match = std::visit(*this, condition.test);
        if (!match)
            return std::nullopt;
        all.Merge(std::move(*match));
    }
    return all;
}

std::optional<Match> ConditionMatcher::operator()(const DorvexCondition& c) const
{
    // Holds only when the report shows the dorvex version line.
    if (!view_.windows || !view_.windows->dorvexVersion.line ||
        !c.version.Contains(view_.windows->dorvexVersion.value))
        return std::nullopt;
    Match match;
    match.Add("dorvex_version", view_.windows->dorvexVersion.value);
    match.Add(*view_.windows->dorvexVersion.line);
    return match;
}

std::optional<Match> ConditionMatcher::operator()(const PerformedCondition& c) const
{
    if (!view_.windows || !view_.windows->performedOn.line)
        return std::nullopt;
    const ViewField& performed = view_.windows->performedOn;
    const ViewField& separator = SeparatorField(Separator::kDate);
    // The report's own date separator guides how its date text is read.
    if (!DateHolds(c, ReadingsOfReportDate(performed.value, separator.value)))
        return std::nullopt;
    Match match;
    match.Add("performed", performed.value);
    match.Add(*performed.line);
    if (separator.line)
        match.Add(*separator.line);
    return match;
}

std::optional<Match> ConditionMatcher::operator()(const LineCondition& c) const
{
    Match match;
    std::size_t found = 0;
    auto look = [&](std::size_t number, std::string_view text) {
        // Once kQuotedLines lines are found, further lines are neither tested nor added.
        if (found == kQuotedLines || !c.matches.FoundIn(text))
            return;
        ++found;
        match.Add("line", std::string(text));
        match.Add(number);
    };
    // Read back line by line, each line as far as the parse holds one (a line may be as long as the
    // report): the report's text is never held whole.
    auto lookInNumbered = [&](const NumberRuns& numbers) {
        // Each numbered line is read on its own; with no report lines there is nothing to search.
        for (std::size_t i = 0; i < numbers.size() && report_.lines; ++i)
            report_.lines->ReadHeld(numbers[i], numbers[i], kLongestLineHeld, look);
    };
    switch (c.in) {
    case LineCondition::Lines::kScanErrors:
        lookInNumbered(report_.errors);
        break;
    case LineCondition::Lines::kUnrecognised:
        lookInNumbered(report_.unrecognised);
        break;
    case LineCondition::Lines::kAny:
        // Searches every line, from 1 to lineCount.
        if (report_.lines && report_.lineCount > 0)
            report_.lines->ReadHeld(1, report_.lineCount, kLongestLineHeld, look);
        break;
    }
    return found > 0 ? std::optional<Match>(match) : std::nullopt;
}

std::optional<Match> ConditionMatcher::operator()(const ConditionGroup& c) const
{
    switch (c.kind) {
    case ConditionGroup::Kind::kAll: {
        Match all;
        for (const std::vector<Condition>& member : c.members) {
            std::optional<Match> match = All(member);
            if (!match)
                return std::nullopt;
            all.Merge(std::move(*match));
        }
        return all;
    }
    case ConditionGroup::Kind::kAny:
        // The first alternative that holds, in the order written.
        for (const std::vector<Condition>& member : c.members)
            if (std::optional<Match> match = All(member))
                return match;
        return std::nullopt;
    case ConditionGroup::Kind::kNot: break;
    }
    const std::vector<Condition>& member = c.members.front();
    // "not" holds only when its member fails and the view proves that failure; a failure a
    // shortened report cannot confirm leaves it not holding. A holding "not" gives no values or
    // lines.
    if (All(member) || !Decided(member))
        return std::nullopt;
    return Match{};
}

bool ConditionMatcher::Decided(const std::vector<Condition>& conditions) const
{
    return std::all_of(conditions.begin(), conditions.end(),
                       [&](const Condition& condition) { return Decided(condition); });
}

bool ConditionMatcher::Decided(const Condition& condition) const
{
    const ConditionTest& test = condition.test;
    if (const auto* item = std::get_if<ItemCondition>(&test))
        return view_.items[static_cast<std::size_t>(item->kind)].complete;
    if (std::holds_alternative<WindowsCondition>(test) || std::holds_alternative<DorvexCondition>(test))
        return view_.windows.has_value();
    if (std::holds_alternative<PerformedCondition>(test))
        return view_.windows && view_.windows->performedOn.line &&
               !ReadingsOfReportDate(view_.windows->performedOn.value, SeparatorField(Separator::kDate).value).empty();
    if (std::holds_alternative<WriteTestCondition>(test))
        return view_.writeTestsWhole;
    if (std::holds_alternative<VirtualStoreCondition>(test))
        return view_.virtualStore.has_value();
    if (std::holds_alternative<SettingCondition>(test))
        return view_.settingsWhole;
    if (std::holds_alternative<LineCondition>(test))
        return view_.linesWhole;
    if (const auto* group = std::get_if<ConditionGroup>(&test))
        return std::all_of(group->members.begin(), group->members.end(),
                           [&](const std::vector<Condition>& member) { return Decided(member); });
    return true;  // the built-in findings are all there are
}
