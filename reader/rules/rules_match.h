#pragma once
#include <string>
#include <vector>

#include "reader/findings/findings.h"
#include "reader/model/report_model.h"
#include "reader/rules/rule.h"

// A finding of one of support's rules: its code is "rule:" and the rule's id, its evidence the
// report lines its conditions matched, its message the rule's with the placeholders filled.
struct RuleFinding {
    Finding finding;
    std::string link;  // the rule's article, or empty
};

// At most one finding per rule, in the order of the rules. builtIn: the report's built-in
// findings, which "finding" conditions look at.
std::vector<RuleFinding> MatchRules(const RuleSet& rules, const ParsedReport& report,
                                    const std::vector<Finding>& builtIn);
