#pragma once
#include <filesystem>
#include <vector>

#include "reader/cli/command_line.h"
#include "reader/cli/report_key_source.h"
#include "reader/rules/rules_file_read.h"

// The environment variable naming the default rules files, a list separated as PATH is.
inline constexpr const char* kRulesVariable = "DORVEX_RULES";
#ifdef _WIN32
inline constexpr char kRulesListSeparator = ';';  // ':' stands in every drive letter
#else
inline constexpr char kRulesListSeparator = ':';
#endif

// The rules files that analysis modes apply: those DORVEX_RULES names, then each --rules in the
// order given (empty entries of the list are skipped). A file named twice, in either place or as
// another path to it, is read once: its rules are not refused as given twice.
std::vector<RulesFileName> RulesFilesToApply(const ReaderOptions& options,
                                                     const EnvironmentLookup& environment);

// The files --check-rules checks as one set: those given as its arguments and with --rules.
// DORVEX_RULES is left out, so that a file is checked for itself.
std::vector<RulesFileName> RulesFilesToCheck(const ReaderOptions& options);
