#pragma once
#include <string>
#include <vector>

#include "reader/compare/compare.h"
#include "reader/findings/findings.h"
#include "reader/parse/report_parse.h"

// A report's text parsed with its findings, to be compared under a file name of the test's choice.
struct Compared {
    ParsedReport report;
    std::vector<Finding> findings;
    explicit Compared(const std::string& text) : report(ParseReport(text)), findings(DeriveFindings(report)) {}
    ComparedReport As(const std::string& file) const { return {file, report, findings}; }
};
