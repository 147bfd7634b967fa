#include "reader/rules/rules_match.h"

#include "reader/base/ascii_text.h"
#include "reader/rules/condition_matcher.h"

namespace {

// The pieces alternate literal text and placeholder names. Even indexes are copied as they are,
// and odd ones are looked up in the match, so {"Driver ", "name", " is old"} gives "Driver ", then
// the match's value for name, then " is old".
std::string Filled(const MessageTemplate& message, const Match& match)
{
    std::string text;
    for (std::size_t i = 0; i < message.pieces.size(); ++i)
        text += i % 2 == 0 ? message.pieces[i] : match.Value(message.pieces[i]);
    return text;
}

// The sections and keys that the rules' setting conditions ask about.
IniWanted SettingsWanted(const RuleSet& rules)
{
    IniWanted wanted;
    // The lambda is handed itself as self so that it can recurse: groups hold lists of conditions
    // nested to any depth, and the settings inside them are gathered too.
    auto add = [&](const std::vector<Condition>& conditions, const auto& self) -> void {
        for (const Condition& condition : conditions)
            if (const auto* setting = std::get_if<SettingCondition>(&condition.test)) {
                wanted.files.push_back(&setting->file);
                // Sections and keys are kept upper-cased in sets, so names that differ only in
                // ASCII case are wanted once.
                wanted.sections.insert(AsciiUpper(setting->section));
                if (setting->key)
                    wanted.keys.insert(AsciiUpper(*setting->key));
            } else if (const auto* group = std::get_if<ConditionGroup>(&condition.test)) {
                for (const std::vector<Condition>& member : group->members)
                    self(member, self);
            }
    };
    for (const Rule& rule : rules.rules)
        add(rule.conditions, add);
    return wanted;
}

}  // namespace

std::vector<Finding> MatchRules(const RuleSet& rules, const ParsedReport& report,
                                    const std::vector<Finding>& builtIn)
{
    // With no rules there is nothing to find, and the report view is not built at all.
    if (rules.rules.empty())
        return {};
    // Only the settings that some condition names are asked of ViewOf, so the view holds just
    // those.
    const IniWanted settings = SettingsWanted(rules);
    const ReportView view = ViewOf(report, settings);
    const ConditionMatcher matcher(report, view, builtIn);
    std::vector<Finding> findings;
    for (const Rule& rule : rules.rules) {
        // All gives a match only when every condition of the rule holds; that match supplies both
        // the placeholder values and the evidence lines.
        std::optional<Match> match = matcher.All(rule.conditions);
        if (!match)
            continue;
        Finding finding;
        finding.code = "rule:" + rule.id;
        finding.severity = rule.severity;
        finding.message = Filled(rule.message, *match);
        finding.lines = match->Lines();
        FoldPastFirstLines(finding);
        finding.link = rule.link;
        findings.push_back(std::move(finding));
    }
    return findings;
}
