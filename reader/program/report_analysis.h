#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reader/codepage/code_page.h"
#include "reader/decipher/report_file.h"
#include "reader/findings/findings.h"
#include "reader/model/report_model.h"
#include "reader/rules/rule.h"
#include "reader/parse/report_code_page.h"

// One report read for the modes that take reports apart (--findings, --json, --html, --compare):
// deciphered piece by piece into the parser, with its findings; or why it could not be read.
struct AnalysedReport {
    std::string file;
    std::optional<ReportFile> opened;  // kept open while the report is written out
    int exitStatus = 0;          // a ReaderExit: kReaderReportFile or kReaderNotAReport when unread
    std::string failureStatus;   // "unreadable" or "not-a-report" when unread
    std::string reason;          // for people, when unread
    std::optional<ParsedReport> report;
    std::vector<Finding> findings;  // the built-in ones and those of support's rules, in one order

    bool WasRead() const { return report.has_value(); }
};

// codePage: the one given on the command line, else the report's own language line decides.
// rules: support's rules, whose findings join the built-in ones.
AnalysedReport AnalyseReport(const std::string& file, const std::string& key, std::optional<unsigned> codePage,
                             const RuleSet& rules);

// The report's code page told the way the parser tells it (ReportCodePage), for the plain text:
// reads the deciphered report as far as it takes, without keeping it.
ReportCodePage CodePageOfReport(const ReportFile& report, const std::string& key);

// Reads the report's text again, in its code page as UTF-8 with control characters made visible and
// each character in form, and hands it on in pieces (a large report's got ahead on a thread of its
// own): the web page ends with it without the text being held in memory.
void StreamReportText(const ReportFile& report, const std::string& key, unsigned codePage, CharacterForm form,
                      const std::function<void(std::string_view)>& write);
