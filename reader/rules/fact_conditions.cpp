/*
 * Compiles the conditions on the report itself: its dorvex version, the day it was performed, and
 * a pattern to find in its lines. Each reads its table through reading.Keys, which hands over only
 * the keys it lists. Values are read with String, Range and Regex. A missing required key, an
 * unknown line set or an impossible date span is reported through reading at the table's or node's
 * source.
 */
#include "reader/rules/condition_kinds.h"

namespace {

// The spellings "in" accepts, mapped to the lines they search.
constexpr std::pair<std::string_view, LineCondition::Lines> kLineSets[] = {
    {"scan errors", LineCondition::Lines::kScanErrors},
    {"unrecognised", LineCondition::Lines::kUnrecognised},
    {"any", LineCondition::Lines::kAny}};

CalendarDate RuleDate(const RulesToml& reading, const toml::node& node, std::string_view key)
{
    std::string text = reading.String(node, key);
    // Text that is not a year-month-day gives no date.
    std::optional<CalendarDate> date = ParseRuleDate(text);
    if (!date)
        reading.Fail(node.source(), "the date " + Quoted(text) + " is not a day written year-month-day, such as "
                                                                  "\"2026-01-01\"");
    return *date;
}

}  // namespace

DorvexCondition CompileDorvex(const RulesToml& reading, const toml::table& table)
{
    std::optional<DorvexCondition> dorvex;
    reading.Keys(table, "dorvex", {"version"}, [&](std::string_view key, const toml::node& node) {
        dorvex = DorvexCondition{reading.Range(node, key)};
    });
    // "version" is the only key and is required.
    if (!dorvex)
        reading.Fail(table.source(), "dorvex needs a \"version\"");
    return *dorvex;
}

PerformedCondition CompilePerformed(const RulesToml& reading, const toml::table& table)
{
    PerformedCondition performed;
    reading.Keys(table, "performed", {"before", "after"}, [&](std::string_view key, const toml::node& node) {
        (key == "before" ? performed.before : performed.after) = RuleDate(reading, node, key);
    });
    if (!performed.before && !performed.after)
        reading.Fail(table.source(), "performed needs a \"before\" or an \"after\" date");
    // Both bounds leave room only if a day lies strictly between them: after "2026-01-01" and
    // before "2026-01-02" fails, while before "2026-01-03" passes, since the 2nd lies between.
    if (performed.before && performed.after && NextDay(*performed.after) >= *performed.before)
        reading.Fail(table.source(), "performed: no day is after " + Quoted(table["after"].value_or(std::string())) +
                                         " and before " + Quoted(table["before"].value_or(std::string())));
    return performed;
}

LineCondition CompileLine(const RulesToml& reading, const toml::table& table)
{
    std::optional<LineCondition::Lines> in;
    std::optional<ValuePattern> matches;
    // Gathered only to list the known spellings in the error message.
    std::vector<std::string_view> names;
    for (auto [name, lines] : kLineSets)
        names.push_back(name);
    reading.Keys(table, "line", {"in", "matches"}, [&](std::string_view key, const toml::node& node) {
        if (key == "matches") {
            matches = reading.Regex(node, key);
            return;
        }
        std::string name = reading.String(node, key);
        for (auto [spelling, lines] : kLineSets)
            if (name == spelling)
                in = lines;
        if (!in)
            reading.Fail(node.source(), "unknown lines " + Quoted(name) + " (known: " + JoinedQuoted(names) + ")");
    });
    if (!matches)
        reading.Fail(table.source(), "line needs \"matches\"");
    // Without "in", every line is searched.
    return LineCondition{in.value_or(LineCondition::Lines::kAny), std::move(*matches)};
}
