/*
 * Writes the short text summary of one report. It gives a status line, then the header facts
 * (program, run date, Windows, language, code page and separators) or a note that there is no
 * header. Next come how far the report goes, how many lines fit no layout, and each finding.
 * CodePageText tells where the code page came from and whether --codepage can override it.
 * Evidence comes through VisitEvidence: the first callback gets each group's leading line and its
 * count, and the second gets every other line, which is only counted.
 */
#include "reader/outputs/findings_text.h"

#include "reader/base/control_escape.h"
#include "reader/model/header_fields.h"
#include "reader/model/report_shape.h"

namespace {

std::string CodePageText(const ParsedReport& report)
{
    std::string text = "code page " + std::to_string(report.codePage);
    switch (report.codePageSource) {
    case CodePageSource::kLanguage:
        return text;
    case CodePageSource::kOption:
        return text + " (as given)";
    case CodePageSource::kUnknownLanguage:
        return text + " (language not recognised: assumed; --codepage overrides)";
    case CodePageSource::kNoLanguageLine:
        return text + " (no language line: assumed; --codepage overrides)";
    case CodePageSource::kUtf8:
        return text + " (the text is UTF-8; --codepage overrides)";
    }
    // Reached only for a source none of the cases above name.
    return text;
}

}  // namespace

void WriteFindingsText(std::ostream& out, const std::string& file, const ParsedReport& report,
                       const std::vector<Finding>& findings)
{
    // Every text from the report or a name is one line here: its own CR and LF are escaped.
    out << ShownText(file) << ": " << StatusName(report.status) << "\n";
    if (report.header) {
        const ReportHeader& h = *report.header;
        out << "  Dorvex " << ShownText(h.programVersion.value) << ", performed on " << ShownText(h.performedOn.value)
            << "\n";
        out << "  " << ShownText(ShownWindowsType(h)) << " " << ShownText(h.windowsVersion.value) << ", "
            << ShownText(h.language.value) << ", " << CodePageText(report) << "; separators:";
        // Each separator by the first word of its name: "date /", "decimal .".
        for (const HeaderFieldSpec& field : kSeparatorFields)
            out << " " << field.name.substr(0, field.name.find(' ')) << " " << ShownText((h.*field.member).value);
        out << "\n";
    } else if (report.status != ReportStatus::kNotAReport) {
        out << "  no header; " << CodePageText(report) << "\n";
    }
    if (report.status != ReportStatus::kOk)
        out << "  " << ReportShapeText(report) << "\n";
    // Only a cut-short or failed run may name what it did not reach, and an empty text writes
    // nothing.
    if (report.status == ReportStatus::kCutShort || report.status == ReportStatus::kRunFailed) {
        if (std::string notReached = NotReachedText(report); !notReached.empty())
            out << "  " << notReached << "\n";
    }
    // Only the count and the first line number are given, however many lines there are.
    if (!report.unrecognised.empty())
        out << "  " << report.unrecognised.size() << " line(s) fit nowhere in a report's layout (first: line "
            << report.unrecognised[0] << ").\n";
    // A file that is not a report gets no "No findings." line.
    if (findings.empty() && report.status != ReportStatus::kNotAReport)
        out << "  No findings.\n";
    for (const Finding& finding : findings) {
        std::string severity = SeverityName(finding.severity);
        // Resizing to 8 pads "warning" with one blank so the codes line up. It would also cut a
        // longer name.
        severity.resize(8, ' ');
        out << "  " << severity << finding.code << ": " << ShownText(finding.message) << "\n";
        if (!finding.link.empty())
            out << "            see " << ShownText(finding.link) << "\n";
        // One line per group with its count; the others only counted (--json lists them all).
        std::size_t folded = 0;
        VisitEvidence(
            finding,
            [&](const ReportLine& line, std::size_t count) {
                out << "            line " << line.number << ": " << ShownText(line.text);
                // A group of several lines adds its count, such as "(3 lines with this folder)".
                if (count > 1)
                    out << "  (" << count << " lines with this " << finding.groupedBy << ")";
                out << "\n";
            },
            [&](const ReportLine&) { ++folded; });
        // One folded line reads "1 more line", and 4 read "4 more lines".
        if (folded)
            out << "            ... and " << folded << " more line" << (folded == 1 ? "" : "s") << "\n";
    }
}
