#pragma once
#include <ostream>
#include <vector>

#include "reader/compare/compare.h"

// What changed between two reports as text: where each report comes from, then one line per
// change (section, kind, item, old and new value).
void WriteChangesText(std::ostream& out, const ComparedReport& oldReport, const ComparedReport& newReport,
                      const std::vector<Change>& changes);
