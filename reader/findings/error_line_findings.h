#pragma once
#include <cstddef>
#include <vector>

#include "reader/findings/findings.h"
#include "reader/model/report_model.h"

// A library without version and a failed search of the settings files are findings of their own
// while there are this many at most; past that, one finding of the kind stands for them all (a
// made-up report may hold millions of such lines).
inline constexpr std::size_t kSeparateFindingsMost = 20;

// The findings of the error lines after the drive scan: the folders and drives it could not read
// (one finding, its lines grouped by message), the libraries without version and the failed search
// of the settings files.
void ErrorLineFindings(const ParsedReport& report, std::vector<Finding>& findings);
