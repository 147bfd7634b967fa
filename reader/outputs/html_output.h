#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "reader/findings/findings.h"
#include "reader/model/report_model.h"
#include "reader/outputs/output_format.h"

// One self-contained page for one report: the findings on top, then the header, products, write
// tests, VirtualStore outcome, settings files, libraries, programs and error lines, and the whole
// report text at the end. No external file and no script; a content security policy forbids both,
// and everything taken from the report is escaped.
void WriteHtmlPage(std::ostream& out, const std::string& file, const ParsedReport& report,
                   const std::vector<Finding>& findings, const ReportTextSource& reportText);
