#pragma once
#include <string>
#include <vector>

#include "reader/findings/findings.h"
#include "reader/model/report_model.h"
#include "reader/rules/rule.h"

// The findings of support's rules, at most one per rule, in the order of the rules: a finding's code
// is "rule:" and the rule's id, its evidence the report lines its conditions matched, its message
// the rule's with the placeholders filled, its link the rule's. builtIn: the report's built-in
// findings, which "finding" conditions look at.
std::vector<Finding> MatchRules(const RuleSet& rules, const ParsedReport& report,
                                    const std::vector<Finding>& builtIn);
