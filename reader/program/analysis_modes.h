#pragma once
#include <ostream>
#include <string>

#include "reader/cli/command_line.h"
#include "reader/rules/rule.h"

// The modes that take reports apart instead of printing their text: an output format (--findings,
// --json, --html) over one or many reports (folders stand for the reports in them), and --compare
// for what changed between two reports of one machine.
bool IsAnalysisMode(const ReaderOptions& options);

// Returns the exit status: that of the first report that could not be read or deciphered, else
// kReaderCutShort when a report was cut short, else kReaderOk. outputIsTerminal: standard output
// is a terminal, where a progress line would only get in the way. rules: support's rules, matched
// against every report read.
int RunAnalysisMode(const ReaderOptions& options, const RuleSet& rules, const std::string& key, std::ostream& out, std::ostream& err,
                    bool outputIsTerminal);
