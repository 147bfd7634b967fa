#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "reader/findings.h"
#include "reader/report_model.h"

// The short text summary of one report: the header facts on two lines, how far the report goes,
// then each finding with its severity, code, message and evidence lines.
void WriteFindingsText(std::ostream& out, const std::string& file, const ParsedReport& report,
                       const std::vector<Finding>& findings);

// How a report that is not complete ends, for people ("ends in the write privileges stage").
std::string ReportShapeText(const ParsedReport& report);
