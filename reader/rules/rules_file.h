#pragma once
#include <filesystem>
#include <string_view>
#include <vector>

#include "reader/rules/rule.h"
#include "reader/rules/rules_file_read.h"

// Support's rules files (TOML, one [[rule]] per known problem; README.md, "Writing a rule") compiled
// once, before any report is read. A file with any fault is refused as a whole: ReaderFailure with the status
// kReaderBadRules and a message that names the file, the line and column, the rule's id where it
// has one, and what is wrong.

// fileName is only for the messages.
RuleSet CompileRules(std::string_view text, std::string_view fileName);

// The files in order, as one set: an id given in two of them is refused too.
RuleSet LoadRulesFiles(const std::vector<RulesFileName>& files);
