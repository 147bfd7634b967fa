#include "reader/outputs/html_format.h"

#include "reader/decipher/report_file.h"
#include "reader/outputs/html_output.h"

namespace {

// The page names its report by the file's name only: where it lay on support's disk says nothing.
void WriteReport(std::ostream& out, const std::string& file, const ParsedReport& report,
                 const std::vector<Finding>& findings, const ReportTextSource& text)
{
    WriteHtmlPage(out, Utf8Of(PathOf(file).filename()), report, findings, text);
}

}  // namespace

const OutputFormat kHtmlFormat{
    "--html",
    "write a self-contained web page per report to -o FILE (several reports: -o FOLDER)",
    WriteReport,
    nullptr,
    "",
    ".html",
    nullptr,
};
