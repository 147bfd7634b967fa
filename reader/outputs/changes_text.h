#pragma once
#include <ostream>

#include "reader/compare/compare.h"

// What changed between two reports as text: where each report comes from, the sections that were
// not compared and why, then one line per change (section, kind, item, old and new value), a
// changed settings file followed by its differing lines; written as the comparison finds them. Each
// text taken from a report is shown as ShownText shows it (controls escaped, on its own line), so
// the whole needs no other pass for a terminal.
void WriteChangesText(std::ostream& out, const ComparedReport& oldReport, const ComparedReport& newReport,
                      const Comparison& comparison);
