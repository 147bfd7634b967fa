/*
 * Registers --json: each report goes to WriteJsonLine, each failure to WriteJsonFailureLine, and a
 * comparison to WriteChangesJson.
 */
#include "reader/outputs/json_format.h"

#include "reader/outputs/json_changes.h"
#include "reader/outputs/json_output.h"

namespace {

// Fits WriteJsonLine to the format's report writer; the text source is left unused.
void WriteReport(std::ostream& out, const std::string& file, const ParsedReport& report,
                 const std::vector<Finding>& findings, const ReportTextSource&)
{
    WriteJsonLine(out, file, report, findings);
}

}  // namespace

const OutputFormat kJsonFormat{
    "--json",
    "print one JSON object per report on one line (JSON Lines)",
    WriteReport,
    WriteJsonFailureLine,
    "",
    nullptr,
    WriteChangesJson,
};
