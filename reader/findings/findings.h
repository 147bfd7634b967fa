#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "reader/findings/evidence_lines.h"
#include "reader/findings/finding_codes.h"
#include "reader/model/report_model.h"

// What is wrong on the machine, derived from a parsed report's lines only, for support staff.

// Evidence lines that show the same thing (a library's one version, a program's one folder).
struct EvidenceGroup {
    std::size_t first = 0;  // index of the group's first line in the finding's lines
    std::size_t count = 0;  // the group's lines
    bool operator==(const EvidenceGroup&) const = default;
};

struct Finding {
    std::string code;  // stable: scripts and the comparison of two reports rely on it
    Severity severity = Severity::kInfo;
    std::string message;
    // The report lines that show it, in report order: their numbers, and their texts once quoted
    // from the report (evidence_quote.h).
    EvidenceLines lines;
    // When set, ordered by their first line: outputs show each group's first line with its count
    // and fold the others. Empty: every line stands on its own.
    std::vector<EvidenceGroup> groups;
    std::string groupedBy;  // what a group's lines share: "version", "folder"
    // What the finding is about (a folder label, a library name), so that the same finding can be
    // recognised in another report of the machine.
    std::string subject;
    std::string link;  // an article that explains the fix (support's rules); empty for none
};

// Ordered by severity, then by where the evidence stands in the report. The evidence lines carry
// their numbers only: QuoteEvidence gives them their texts.
std::vector<Finding> DeriveFindings(const ParsedReport& report);

// The most evidence lines a finding shows on their own when its lines are grouped by a text (an
// error message, a library's name) or many stand each on its own (a rule's): the others are folded,
// counted, and read back where listed.
inline constexpr std::size_t kMostShownLines = 20;

// Folds a finding whose lines stand each on its own past its first kMostShownLines lines.
void FoldPastFirstLines(Finding& finding);

// A built-in finding of code: its code text and severity from the table of codes.
Finding NewFinding(FindingCode code, std::string message, EvidenceLines lines, std::string subject = {});

// Goes through a finding's evidence in report order: shown(line, count) for each line that stands
// for its group (count: the group's lines, 1 for a line on its own), folded(line) for the others.
void VisitEvidence(const Finding& finding, const std::function<void(const ReportLine&, std::size_t)>& shown,
                   const std::function<void(const ReportLine&)>& folded);

// Puts findings in that order; of two at the same place, the one first in findings stays first.
void SortFindings(std::vector<Finding>& findings);

const char* SeverityName(Severity severity);
