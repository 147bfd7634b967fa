#pragma once
#include <functional>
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

// A changed settings file's lines that differ, read back from both reports while take looks at them.
using ChangedLines = std::function<void(const TakeLineChange& take)>;

struct Change {
    std::string section;  // "report", "header", "products", ... (kComparedSections)
    std::string kind;     // "added", "removed", "changed"
    std::string item;
    std::optional<std::string> oldValue;  // nothing: the item has no value (a program) or is new
    std::optional<std::string> newValue;
    // A changed settings file's differing lines, handed on as they are read back, so that a file
    // of a million changed lines is never held; empty for any other change.
    ChangedLines lines = {};
};

using TakeChange = std::function<void(const Change& change)>;

struct NotCompared {
    std::string section;
    std::string reason;  // "the new report was cut short in the write privileges stage"
    bool operator==(const NotCompared&) const = default;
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

// Two reports compared. The sections that either report does not hold whole are known at once; the
// changes are found one by one, in section order, and handed on as they are found, so that an
// output is written as the comparison goes and nothing grows with the reports but the line hashes
// of one changed settings file or of the scan's error lines (8 bytes a line, while they are
// matched).
class Comparison {
public:
    // hash: how lines are matched (settings texts, error lines); another one only in a test.
    Comparison(ComparedReport oldReport, ComparedReport newReport, LineHasher hash = LineHash);

    const std::vector<NotCompared>& NotComparedSections() const { return notCompared_; }

    // Finds the changes and hands each to take as it is found, in section order, reading both
    // reports back where they must be (settings texts, error lines).
    void ForEachChange(const TakeChange& take) const;

private:
    ComparedReport old_;
    ComparedReport new_;
    LineHasher hash_;
    std::vector<NotCompared> notCompared_;
    std::vector<ReportSection> notComparedSections_;
};
