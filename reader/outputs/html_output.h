#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "reader/findings/findings.h"
#include "reader/model/report_model.h"

// Gives the whole report text (UTF-8) to write, in pieces, so that the page can end with it
// without the text being held next to the parsed report.
using ReportTextSource = std::function<void(const std::function<void(std::string_view)>& write)>;

// One self-contained page for one report: the findings on top, then the header, products, write
// tests, VirtualStore outcome, settings files, libraries, programs and error lines, and the whole
// report text at the end. No external file and no script; a content security policy forbids both,
// and everything taken from the report is escaped.
void WriteHtmlPage(std::ostream& out, const std::string& file, const ParsedReport& report,
                   const std::vector<Finding>& findings, const ReportTextSource& reportText);

// Text made safe to stand in an HTML element or a quoted attribute, with control characters and
// the bidirectional controls shown as escapes (\x1b, \u202e) as in the reader's text, so that they
// cannot reorder the page's own words. Line ends stay; the page shows CR LF as one.
std::string HtmlEscaped(std::string_view text);
