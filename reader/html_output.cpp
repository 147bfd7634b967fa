/*
 * Writes one report as a self-contained HTML page. The head carries a content security policy and
 * an inline stylesheet, and a status line follows. Unless the file is not a report, the page then
 * holds the findings, the header table, the detail sections and the whole report text folded in a
 * details element. HtmlEscaped escapes the report's texts before they go into the page and turns
 * control characters into visible control pictures.
 */
#include "reader/html_output.h"

#include "reader/findings_text.h"
#include "reader/html_sections.h"

namespace {

// No script, no request to anywhere: only the page's own style element applies.
constexpr std::string_view kContentSecurityPolicy =
    "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'";

// The .finding.error, .warning and .info rules apply through the class names WriteFindings builds
// from SeverityName. The .status-* rules apply through the class that WriteHtmlPage builds from
// StatusName.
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
.ko { color: #c62828; font-weight: bold; } .ok { color: #1d6b2c; font-weight: bold; }
tr.differs td { background: #fff6e0; }
.mark { color: #9a6300; font-weight: bold; }
summary { cursor: pointer; padding: 0.15em 0; }
.none { color: #777; font-style: italic; }
)";

// Every picture from U+2400 to U+2421 takes three UTF-8 bytes. For example, 0x0B gives U+240B,
// which is written as the bytes E2 90 8B.
void AppendPicture(std::string& out, unsigned codePoint)
{
    // U+2400 + code point, as UTF-8 (E2 90 80 on); DEL has its own picture U+2421.
    unsigned picture = codePoint == 0x7F ? 0x2421 : 0x2400 + codePoint;
    out += static_cast<char>(0xE0 | (picture >> 12));
    out += static_cast<char>(0x80 | ((picture >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (picture & 0x3F));
}

void WriteFindings(std::ostream& out, const std::vector<Finding>& findings)
{
    // The ol is written even when there are no findings, so the list element is present in every
    // page that has findings.
    out << "<section id=\"findings\"><h2>Findings (" << findings.size() << ")</h2>\n";
    if (findings.empty())
        out << "<p class=\"none\">No findings.</p>\n";
    out << "<ol class=\"findings\">\n";
    for (const Finding& finding : findings) {
        // One severity name serves as the class that selects the stylesheet's colours, as the
        // data-severity value and as the visible label.
        const char* severity = SeverityName(finding.severity);
        out << "<li class=\"finding " << severity << "\" data-code=\"" << HtmlEscaped(finding.code)
            << "\" data-severity=\"" << severity << "\"><span class=\"severity\">" << severity
            << "</span><code class=\"code\">" << HtmlEscaped(finding.code) << "</code><span class=\"message\">"
            << HtmlEscaped(finding.message) << "</span>\n<ul class=\"evidence\">";
        // Each evidence line is written with its number and escaped text. A line whose text was
        // never quoted in shows its number with empty code.
        for (const ReportLine& line : finding.lines)
            out << "<li><span class=\"line-number\">line " << line.number << "</span><code>" << HtmlEscaped(line.text)
                << "</code></li>";
        out << "</ul></li>\n";
    }
    out << "</ol></section>\n";
}

void WriteHeader(std::ostream& out, const ParsedReport& report)
{
    out << "<section id=\"header\"><h2>Header</h2>\n";
    // A failed run shows its failed step and the step's error in place of header rows.
    if (report.runError) {
        out << "<table><tr><th>Failed step</th><td>" << HtmlEscaped(report.runError->step.text)
            << "</td></tr><tr><th>Error</th><td>" << HtmlEscaped(report.runError->error.text)
            << "</td></tr></table>\n<p class=\"none\">A failed run writes no header.</p>\n";
    }
    // runError and header are tested separately, so a report that holds both shows both tables.
    if (report.header) {
        const ReportHeader& h = *report.header;
        // Each row pairs a page title with the field's shown value. The code page row joins the
        // number with CodePageSourceName's text in parentheses.
        const std::pair<const char*, std::string> rows[] = {
            {"Dorvex version", h.programVersion.value},
            {"Performed on", h.performedOn.value},
            {"Windows type", h.windowsType.value + (h.server ? " (server)" : "")},
            {"Windows version", h.windowsVersion.value},
            {"Language", h.language.value},
            {"Code page", std::to_string(report.codePage) + " (" + CodePageSourceName(report.codePageSource) + ")"},
            {"Date separator", h.dateSeparator.value},
            {"Decimal separator", h.decimalSeparator.value},
            {"Thousand separator", h.thousandSeparator.value},
            {"Time separator", h.timeSeparator.value},
        };
        out << "<table>\n";
        for (const auto& [name, value] : rows)
            out << "<tr><th>" << name << "</th><td><code>" << HtmlEscaped(value) << "</code></td></tr>\n";
        out << "</table>\n";
    }
    out << "</section>\n";
}

void WriteReportText(std::ostream& out, const ParsedReport& report, const ReportTextSource& reportText)
{
    out << "<section id=\"report-text\"><h2>Whole report</h2>\n<details><summary>" << report.lineCount
        << " lines</summary><pre>";
    // A CR at the end of a piece waits: the LF that makes it a line end may begin the next one.
    bool heldCr = false;
    // reportText hands the report in successive pieces. A CR that ends a piece is held back,
    // because whether it shows as a picture depends on the first byte of the next piece. For
    // example, the pieces "a\r" and "\nb" come out as a line break, while "a\r" followed by "b"
    // shows the CR picture.
    reportText([&](std::string_view piece) {
        // Empty pieces are skipped so that front() and back() are valid and a held CR stays held.
        if (piece.empty())
            return;
        if (heldCr && piece.front() != '\n')
            out << HtmlEscaped("\r");
        heldCr = piece.back() == '\r';
        if (heldCr)
            piece.remove_suffix(1);
        out << HtmlEscaped(piece);
    });
    // A CR at the very end of the report has no LF after it, so it comes out as its picture.
    if (heldCr)
        out << HtmlEscaped("\r");
    out << "</pre></details></section>\n";
}

}  // namespace

// Entities for the five HTML-special characters let the result go into element content and into
// attributes quoted with either quote mark. The reserve allows one eighth extra; more only costs a
// reallocation.
std::string HtmlEscaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        case '\r':
            // A line end is CR LF; the page shows a line break for the LF alone.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                break;
            // A CR with no LF right after it in this text shows as its picture, U+240D.
            AppendPicture(out, c);
            break;
        default:
            // C0 controls other than tab and LF, and DEL, become pictures. The bytes C2 80 to C2
            // 9F, which UTF-8 uses for C1 controls, become U+FFFD and skip their second byte. All
            // other bytes are copied as they are.
            if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F)
                AppendPicture(out, c);
            else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0 &&
                     static_cast<unsigned char>(text[i + 1]) >= 0x80)
                out += "\xEF\xBF\xBD", ++i;  // a C1 control character (U+0080 to U+009F)
            else
                out += static_cast<char>(c);
        }
    }
    return out;
}

// The status goes into a status-<name> class for the stylesheet and into data-status. The file
// name is escaped in both the title and the heading.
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
    // For a file that is not a report, the page ends after the status line, so reportText is never
    // called.
    if (report.status == ReportStatus::kNotAReport) {
        out << "<p>This file does not begin like a Dorvex report.</p>\n</body>\n</html>\n";
        return;
    }
    WriteFindings(out, findings);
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
