#pragma once
#include <string_view>
#include <vector>

#include "reader/findings/evidence_quote.h"
#include "reader/findings/findings.h"
#include "reader/parse/report_parse.h"

// A report's findings as the reader gives them: derived from the parse, their evidence quoted from
// the report's own text.
// Every evidence line of a finding with its text: quoted, or read back from the report.
inline std::vector<ReportLine> EvidenceTexts(const ParsedReport& report, const Finding& finding)
{
    std::vector<ReportLine> lines;
    VisitEvidenceTexts(finding, report.lines.get(), [&](std::size_t, const ReportLineView& line) { lines.push_back(line); });
    return lines;
}

inline std::vector<Finding> QuotedFindings(const ParsedReport& report, std::string_view text)
{
    std::vector<Finding> findings = DeriveFindings(report);
    QuoteEvidence(findings, report.codePage, text);
    return findings;
}
