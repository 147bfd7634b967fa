#pragma once
#include <vector>

#include "reader/compare/compare.h"

// The findings of two reports compared: a finding is known again by its code and subject, and one
// with evidence in a section not compared is left out (what a report never got to is no change).
void DiffFindings(const ComparedReport& before, const ComparedReport& after,
                  const std::vector<ReportSection>& notCompared, const TakeChange& take);
