#pragma once
#include <ostream>

#include "reader/compare/compare.h"

// What changed between two reports as text: where each report comes from, the sections that were
// not compared and why, then one line per change (section, kind, item, old and new value), a
// changed settings file followed by its differing lines.
void WriteChangesText(std::ostream& out, const ComparedReport& oldReport, const ComparedReport& newReport,
                      const Comparison& comparison);
