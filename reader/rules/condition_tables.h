#pragma once
#include <string_view>
#include <vector>

#include "reader/rules/rule.h"
#include "reader/rules/rules_toml.h"

// Whether a key of a rule's table, or of a member of a group, names a condition.
bool IsConditionKey(std::string_view key);

// The conditions of a table that holds them (a rule's, or a member of "all", "any" or "not"), in the
// order their placeholders take precedence; keys that name no condition are left to the caller.
std::vector<Condition> CompileConditions(const RulesToml& reading, const toml::table& table);
