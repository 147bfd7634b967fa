#pragma once
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "reader/base/exit_status.h"
#include "reader/cli/report_key_source.h"

// dorvex-read: deciphers a saved report for support staff. Kept apart from main() so that tests
// run it with their own arguments, environment and streams. Texts (arguments, paths, environment
// values) are UTF-8.

// args excludes the program name. defaultKeyFile is used when neither DORVEX_REPORT_KEY nor
// --key-file gives a key and the file exists (empty: no default). outputIsTerminal: standard output
// is a terminal (a progress line over many reports is shown only when it is not). errorsAreTerminal:
// standard error is a terminal (--store shows a progress line over many reports only then).
int RunReader(const std::vector<std::string>& args, const EnvironmentLookup& environment,
              const std::string& defaultKeyFile, std::ostream& out, std::ostream& err,
              bool outputIsTerminal = false, bool errorsAreTerminal = false);
