#pragma once
#include <ostream>
#include <vector>

#include "reader/compare/compare.h"

// What changed between two reports as one JSON object on one line: the two files and the changes
// array.
void WriteChangesJson(std::ostream& out, const ComparedReport& oldReport, const ComparedReport& newReport,
                      const std::vector<Change>& changes);
