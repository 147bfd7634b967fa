#pragma once
#include <string>
#include <vector>

#include "reader/rules/rule.h"

// The placeholders conditions that all hold surely fill, in the order README.md ("Writing a rule")
// lists them, each once. The rules file refuses a message that names another.
std::vector<std::string> SuppliedPlaceholders(const std::vector<Condition>& conditions);
