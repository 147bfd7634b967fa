#pragma once
#include <functional>
#include <optional>
#include <string>

#include "reader/cli/command_line.h"

// Gives an environment variable's value, or nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The report key and where it came from: --key-file, else DORVEX_REPORT_KEY, else the build's key
// file (defaultKeyFile, empty for none) when it exists. Throws ReaderFailure when there is none or
// it is malformed; the key itself never appears in a message.
std::string FindReportKey(const ReaderOptions& options, const EnvironmentLookup& environment,
                          const std::string& defaultKeyFile);
