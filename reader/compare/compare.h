#pragma once
#include <optional>
#include <string>
#include <vector>

#include "reader/compare/line_diff.h"
#include "reader/findings/findings.h"
#include "reader/model/report_model.h"

// What changed between two reports of one machine: the reports' status, header facts, products,
// write-test verdicts, the VirtualStore outcome, settings files (with their changed lines),
// libraries, programs, scan error lines, and findings that are new or resolved. A section that
// either report does not hold whole (cut short, failed run) is not compared, and neither is a
// finding with evidence in it: what a report never got to is no change.
struct Change {
    std::string section;  // "report", "header", "products", ... (kSections)
    std::string kind;     // "added", "removed", "changed"
    std::string item;
    std::optional<std::string> oldValue;  // nothing: the item has no value (a program) or is new
    std::optional<std::string> newValue;
    std::vector<LineChange> lines = {};  // a changed settings file: the lines that differ
    bool operator==(const Change&) const = default;
};

struct NotCompared {
    std::string section;
    std::string reason;  // "the new report was cut short in the write privileges stage"
    bool operator==(const NotCompared&) const = default;
};

struct Comparison {
    std::vector<NotCompared> notCompared;  // in section order
    std::vector<Change> changes;           // in section order
};

// Every section of a comparison, in report order.
inline constexpr const char* kComparedSections[] = {"report",   "header",         "products",  "write-tests",
                                                    "virtualstore", "settings-files", "libraries", "programs",
                                                    "scan-errors",  "findings"};

struct ComparedReport {
    std::string file;
    const ParsedReport& report;
    const std::vector<Finding>& findings;
};

Comparison CompareReports(const ComparedReport& oldReport, const ComparedReport& newReport);
