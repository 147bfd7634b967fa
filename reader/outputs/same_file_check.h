#pragma once
#include <optional>
#include <string>
#include <vector>

// The reader never writes over a report it was given: -o that names one of them, by the same path,
// another path or a link, would replace the evidence with its own output.

// Throws ReaderFailure (kReaderUsage) naming both when output is one of reports, before anything is
// written. Nothing is refused when output does not exist yet.
void RefuseOutputOverReport(const std::optional<std::string>& output, const std::vector<std::string>& reports);
