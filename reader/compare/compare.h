#pragma once
#include <optional>
#include <string>
#include <vector>

#include "reader/findings/findings.h"
#include "reader/model/report_model.h"

// What changed between two reports of one machine: products, libraries and programs that appeared,
// went or changed version, write-test verdicts, the VirtualStore outcome, header facts, and
// findings that are new or resolved.
struct Change {
    std::string section;  // "header", "products", "libraries", ...
    std::string kind;     // "added", "removed", "changed"
    std::string item;
    std::optional<std::string> oldValue;
    std::optional<std::string> newValue;
    bool operator==(const Change&) const = default;
};

struct ComparedReport {
    std::string file;
    const ParsedReport& report;
    const std::vector<Finding>& findings;
};

std::vector<Change> CompareReports(const ComparedReport& oldReport, const ComparedReport& newReport);
