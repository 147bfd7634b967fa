/*
 * Defines the --findings output. A parsed report is written by WriteFindingsText. A file that
 * could not be read is written as its name, its status and an indented reason. Both go through
 * WriteVisible.
 */
#include "reader/outputs/findings_format.h"

#include "reader/outputs/findings_text.h"
#include "reader/outputs/output_visible_text.h"

namespace {

void WriteReport(std::ostream& out, const std::string& file, const ParsedReport& report,
                 const std::vector<Finding>& findings, const ReportTextSource&)
{
    WriteVisible(out, [&](std::ostream& text) { WriteFindingsText(text, file, report, findings); });
}

void WriteUnread(std::ostream& out, const std::string& file, std::string_view status, const std::string& reason)
{
    WriteVisible(out, [&](std::ostream& text) { text << file << ": " << status << "\n  " << reason << "\n"; });
}

}  // namespace

const OutputFormat kFindingsFormat{
    "--findings",
    "print a short summary per report: header facts, then each finding with its evidence lines",
    WriteReport,
    WriteUnread,
    "\n",
    nullptr,
    nullptr,
};
