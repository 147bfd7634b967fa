#include "reader/outputs/html_output.h"

#include <charconv>

#include "reader/findings/evidence_quote.h"

#include "reader/base/web_address.h"
#include "reader/model/header_fields.h"
#include "reader/model/report_shape.h"
#include "reader/outputs/html_escape.h"
#include "reader/outputs/html_list_bound.h"
#include "reader/outputs/html_sections.h"

namespace {

// No script, no request to anywhere: only the page's own style element applies.
constexpr std::string_view kContentSecurityPolicy =
    "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'";

constexpr std::string_view kStyle = R"(
body { font: 14px/1.4 "DejaVu Sans", Arial, sans-serif; margin: 1.5em auto; max-width: 72em; padding: 0 1em;
       color: #1d232b; background: #fff; }
h1 { font-size: 1.5em; margin-bottom: 0.2em; }
h2 { font-size: 1.15em; margin: 1.4em 0 0.4em; border-bottom: 1px solid #d5dae0; }
code, pre { font-family: "DejaVu Sans Mono", Consolas, monospace; font-size: 0.92em; }
pre { background: #f5f6f8; padding: 0.6em; overflow-x: auto; white-space: pre-wrap; word-break: break-all; }
table { border-collapse: collapse; margin: 0.3em 0; }
th, td { text-align: left; padding: 0.2em 0.8em 0.2em 0.4em; border-bottom: 1px solid #e4e7eb; vertical-align: top; }
th { background: #eef1f4; }
td.message { white-space: pre-wrap; }
.status { font-weight: bold; }
.status-ok { color: #1d6b2c; }
.status-cut-short, .status-run-failed, .status-not-a-report { color: #a01818; }
.findings { list-style: none; padding: 0; }
.finding { margin: 0.4em 0; padding: 0.5em 0.8em; border-left: 6px solid; border-radius: 3px; }
.finding.error { background: #fdecec; border-color: #c62828; }
.finding.warning { background: #fff6e0; border-color: #e69500; }
.finding.info { background: #e8f1fb; border-color: #1e6fc2; }
.severity { font-weight: bold; text-transform: uppercase; font-size: 0.8em; margin-right: 0.5em; }
.error .severity { color: #c62828; } .warning .severity { color: #9a6300; } .info .severity { color: #1e6fc2; }
.code { font-weight: bold; margin-right: 0.5em; }
.evidence { margin: 0.3em 0 0 1em; padding: 0; list-style: none; color: #444; }
.line-number { color: #777; margin-right: 0.5em; }
.count { color: #555; font-style: italic; margin-left: 0.5em; }
.folded { margin-left: 1em; }
.ko { color: #c62828; font-weight: bold; } .ok { color: #1d6b2c; font-weight: bold; }
tr.differs td { background: #fff6e0; }
.mark { color: #9a6300; font-weight: bold; }
summary { cursor: pointer; padding: 0.15em 0; }
.none { color: #777; font-style: italic; }
.finding .link { margin-left: 0.5em; word-break: break-all; }
.more { color: #555; font-style: italic; }
)";

// An evidence line, its number a link to the line in the whole report text at the end of the page.
// The item is left open for what follows the line.
void WriteEvidenceLine(std::ostream& out, const ReportLineView& line)
{
    out << "<li><a class=\"line-number\" href=\"#L" << line.number << "\">line " << line.number << "</a><code>"
        << HtmlEscaped(line.text) << "</code>";
}

// The index after a finding's first wanted folded lines (those that stand first in no group).
std::size_t EndOfFolded(const Finding& finding, std::size_t wanted)
{
    std::size_t group = 0, folded = 0;
    for (std::size_t i = 0; i < finding.lines.size(); ++i) {
        if (group < finding.groups.size() && finding.groups[group].first == i)
            ++group;
        else if (++folded == wanted)
            return i + 1;
    }
    return finding.lines.size();
}

void WriteFindings(std::ostream& out, const ParsedReport& report, const std::vector<Finding>& findings)
{
    out << "<section id=\"findings\"><h2>Findings (" << findings.size() << ")</h2>\n";
    if (findings.empty())
        out << "<p class=\"none\">No findings.</p>\n";
    out << "<ol class=\"findings\">\n";
    for (const Finding& finding : findings) {
        const char* severity = SeverityName(finding.severity);
        out << "<li class=\"finding " << severity << "\" data-code=\"" << HtmlEscaped(finding.code)
            << "\" data-severity=\"" << severity << "\"><span class=\"severity\">" << severity
            << "</span><code class=\"code\">" << HtmlEscaped(finding.code) << "</code><span class=\"message\">"
            << HtmlEscaped(finding.message) << "</span>";
        // Only a web address becomes a link: never a script or a local file from a rules file.
        if (IsWebAddress(finding.link))
            out << " <a class=\"link\" href=\"" << HtmlEscaped(finding.link) << "\" rel=\"noopener noreferrer\">"
                << HtmlEscaped(finding.link) << "</a>";
        else if (!finding.link.empty())
            out << " <span class=\"link\">" << HtmlEscaped(finding.link) << "</span>";
        out << "\n<ul class=\"evidence\">";
        // One line per group with its count on top; the others folded below, each still linked.
        // Each list shows kPageListBound lines at most (one library may stand on a million lines).
        std::size_t shown = 0, moreShown = 0, firstMoreShown = 0, folded = 0;
        VisitEvidence(
            finding,
            [&](const ReportLine& line, std::size_t count) {
                if (shown == kPageListBound) {
                    if (!moreShown++)
                        firstMoreShown = line.number;
                    return;
                }
                ++shown;
                WriteEvidenceLine(out, {line.number, line.text});
                if (count > 1)
                    out << " <span class=\"count\">" << count << " lines with this " << HtmlEscaped(finding.groupedBy)
                        << "</span>";
                out << "</li>";
            },
            [&](const ReportLine&) { ++folded; });
        out << "</ul>";
        if (moreShown)
            WriteMoreEntries(out, moreShown, "lines", firstMoreShown);
        if (folded) {
            out << "<details class=\"folded\"><summary>" << folded << " more line" << (folded == 1 ? "" : "s")
                << "</summary><ul class=\"evidence\">";
            // Read back from the report: only the lines shown on their own were quoted. Nothing
            // past the first folded line not listed is read.
            std::size_t group = 0, listed = 0, firstMoreFolded = 0;
            auto listFolded = [&](std::size_t index, const ReportLineView& line) {
                if (group < finding.groups.size() && finding.groups[group].first == index) {
                    ++group;
                    return;
                }
                if (listed++ == kPageListBound) {
                    firstMoreFolded = line.number;
                    return;
                }
                if (listed > kPageListBound)
                    return;
                WriteEvidenceLine(out, line);
                out << "</li>";
            };
            VisitEvidenceTexts(finding, report.lines.get(), listFolded, EndOfFolded(finding, kPageListBound + 1));
            out << "</ul>";
            if (folded > kPageListBound)
                WriteMoreEntries(out, folded - kPageListBound, "lines", firstMoreFolded);
            out << "</details>";
        }
        out << "</li>\n";
    }
    out << "</ol></section>\n";
}

void WriteHeader(std::ostream& out, const ParsedReport& report)
{
    out << "<section id=\"header\"><h2>Header</h2>\n";
    if (report.runError) {
        out << "<table><tr><th>Failed step</th><td>" << HtmlEscaped(report.runError->step.text)
            << "</td></tr><tr><th>Error</th><td class=\"message\">" << HtmlEscaped(report.runError->error.text);
        if (!report.runError->errorWhole)
            out << "&hellip; <a href=\"#L" << report.runError->error.number << "\">the whole message: lines "
                << report.runError->error.number << " to " << report.runError->errorLastLine << "</a>";
        out << "</td></tr></table>\n<p class=\"none\">A failed run writes no header.</p>\n";
    }
    if (report.header) {
        auto row = [&out](std::string_view name, const std::string& value) {
            out << "<tr><th>" << name << "</th><td><code>" << HtmlEscaped(value) << "</code></td></tr>\n";
        };
        out << "<table>\n";
        for (const HeaderFieldSpec& field : kHeaderFields) {
            row(field.title, HeaderFieldText(*report.header, field));
            // The code page the report was read in stands beside the language it was told from.
            if (field.member == &ReportHeader::language)
                row("Code page",
                    std::to_string(report.codePage) + " (" + CodePageSourceName(report.codePageSource) + ")");
        }
        out << "</table>\n";
    }
    out << "</section>\n";
}

void WriteReportText(std::ostream& out, const ParsedReport& report, const ReportTextSource& reportText)
{
    out << "<section id=\"report-text\"><h2>Whole report</h2>\n<details><summary>" << report.lineCount
        << " lines</summary><pre>";
    // Each line starts with its anchor (id "L" and its number) for the evidence links.
    // Both buffers live for the whole text: a piece costs no allocation, and the page goes to the
    // stream a piece at a time rather than a line at a time.
    std::size_t number = 0;
    bool atLineStart = true;
    std::string page;
    // The text comes escaped as it is converted; escaping makes no line end of its own: the escaped
    // piece has the text's line ends.
    reportText(AppendHtmlEscaped, [&](std::string_view escaped) {
        page.clear();
        for (std::string_view piece = escaped; !piece.empty();) {
            if (atLineStart) {
                char digits[24];
                page += "<a id=\"L";
                page.append(digits, std::to_chars(digits, digits + sizeof digits, ++number).ptr);
                page += "\"></a>";
            }
            std::size_t end = piece.find('\n');
            std::size_t length = end == std::string_view::npos ? piece.size() : end + 1;
            page.append(piece.substr(0, length));
            atLineStart = end != std::string_view::npos;
            piece.remove_prefix(length);
        }
        out << page;
    });
    out << "</pre></details></section>\n";
}

}  // namespace

void WriteHtmlPage(std::ostream& out, const std::string& file, const ParsedReport& report,
                   const std::vector<Finding>& findings, const ReportTextSource& reportText)
{
    const char* status = StatusName(report.status);
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        << "<meta http-equiv=\"Content-Security-Policy\" content=\"" << kContentSecurityPolicy << "\">\n"
        << "<meta name=\"referrer\" content=\"no-referrer\">\n"
        << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        << "<title>Dorvex report " << HtmlEscaped(file) << "</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n"
        << "<h1>Dorvex report <code>" << HtmlEscaped(file) << "</code></h1>\n"
        << "<p class=\"status status-" << status << "\" id=\"status\" data-status=\"" << status << "\">Status: "
        << status << " &#8212; " << HtmlEscaped(ReportShapeText(report)) << "</p>\n";
    if (report.status == ReportStatus::kNotAReport) {
        out << "<p>This file does not begin like a Dorvex report.</p>\n</body>\n</html>\n";
        return;
    }
    WriteFindings(out, report, findings);
    WriteHeader(out, report);
    WriteProductsSection(out, report);
    WriteWriteTestsSection(out, report);
    WriteVirtualStoreSection(out, report);
    WriteSettingsFilesSection(out, report);
    WriteLibrariesSection(out, report);
    WriteProgramsSection(out, report);
    WriteErrorsSection(out, report);
    WriteReportText(out, report, reportText);
    out << "</body>\n</html>\n";
}
