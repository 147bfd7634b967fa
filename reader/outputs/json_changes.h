#pragma once
#include <ostream>

#include "reader/compare/compare.h"

// What changed between two reports as one JSON object on one line (docs/compare.schema.json): the
// two reports, the sections not compared and why, and the changes, written as the comparison finds
// them.
void WriteChangesJson(std::ostream& out, const ComparedReport& oldReport, const ComparedReport& newReport,
                      const Comparison& comparison);
