#pragma once
#include <cstddef>
#include <ostream>
#include <string>

#include "reader/rules/rule.h"

// The tests that rules files carry after their rules ([[rule.test]]): each report read as any
// other, with the key given, and only its rule applied.
struct RuleTestsRun {
    std::size_t tests = 0;
    std::size_t failed = 0;
};

// Writes a line to out for each test that fails: the rule, where the test is, the report, what was
// expected and what came.
RuleTestsRun RunRuleTests(const RuleSet& rules, const std::string& key, std::ostream& out);

std::size_t CountRuleTests(const RuleSet& rules);
