#pragma once
#include <ostream>
#include <string>

#include "reader/cli/command_line.h"
#include "reader/rules/rule.h"

// --store DEST: every report given (folders with their subfolders) read as the triage modes read
// it and stored in DEST, one line a report on err unless quiet. Returns the exit status as the
// triage modes do; a store that cannot be opened or written ends the run with kReaderStore (thrown).
// A progress line over many reports is shown when err is a terminal, unless quiet.
int RunStoreMode(const ReaderOptions& options, const RuleSet& rules, const std::string& key, std::ostream& err,
                 bool errorsAreTerminal);
