#pragma once
#include <optional>
#include <string>
#include <vector>

#include "reader/findings/findings.h"
#include "reader/model/report_model.h"
#include "reader/rules/match_values.h"
#include "reader/rules/report_view.h"
#include "reader/rules/rule.h"

// The conditions of support's rules matched against one report: what each holds on, or nothing
// when it does not hold.
class ConditionMatcher {
public:
    // builtIn: the report's built-in findings, which "finding" conditions look at.
    ConditionMatcher(const ParsedReport& report, const ReportView& view, const std::vector<Finding>& builtIn)
        : report_(report), view_(view), builtIn_(builtIn)
    {
    }

    // All conditions hold: their matches merged, the first condition's values taking precedence.
    std::optional<Match> All(const std::vector<Condition>& conditions) const;

    // What the report found: condition_matcher.cpp.
    std::optional<Match> operator()(const ItemCondition& c) const;
    std::optional<Match> operator()(const WindowsCondition& c) const;
    std::optional<Match> operator()(const WriteTestCondition& c) const;
    std::optional<Match> operator()(const VirtualStoreCondition& c) const;
    std::optional<Match> operator()(const SettingCondition& c) const;
    std::optional<Match> operator()(const FindingCondition& c) const;
    // The report itself and the groups: fact_matcher.cpp.
    std::optional<Match> operator()(const DorvexCondition& c) const;
    std::optional<Match> operator()(const PerformedCondition& c) const;
    std::optional<Match> operator()(const LineCondition& c) const;
    std::optional<Match> operator()(const ConditionGroup& c) const;

private:
    // Whether the report shows the whole of what the conditions look at, so that their not holding
    // is known rather than a report too short to tell: only then does a "not" around them hold.
    bool Decided(const std::vector<Condition>& conditions) const;
    bool Decided(const Condition& condition) const;
    // The lines that show a list whole, those only numbered read back from the report.
    void AddWholeLines(const ViewItems& items, Match& match) const;
    const ViewField& SeparatorField(Separator separator) const;

    const ParsedReport& report_;
    const ReportView& view_;
    const std::vector<Finding>& builtIn_;
};
