#pragma once
#include <string>
#include <vector>

#include "reader/findings/finding_codes.h"
#include "reader/model/report_model.h"

// What is wrong on the machine, derived from a parsed report's lines only, for support staff.

struct Finding {
    std::string code;  // stable: scripts and the comparison of two reports rely on it
    Severity severity = Severity::kInfo;
    std::string message;
    std::vector<ReportLine> lines;  // the report lines that show it
    // What the finding is about (a folder label, a library name), so that the same finding can be
    // recognised in another report of the machine.
    std::string subject;
    std::string link;  // an article that explains the fix (support's rules); empty for none
};

// Ordered by severity, then by where the evidence stands in the report.
std::vector<Finding> DeriveFindings(const ParsedReport& report);

// Puts findings in that order; of two at the same place, the one first in findings stays first.
void SortFindings(std::vector<Finding>& findings);

const char* SeverityName(Severity severity);
