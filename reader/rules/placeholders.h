#pragma once
#include <string>
#include <vector>

#include "reader/rules/rule.h"

// The placeholders a condition fills when it holds, in the order README.md ("Writing a rule") lists
// them. The rules file refuses a message that names another; the matcher fills exactly these.
std::vector<std::string> SuppliedPlaceholders(const Condition& condition);
