#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "reader/findings/findings.h"
#include "reader/model/report_model.h"

// The short text summary of one report: the header facts on two lines, how far the report goes,
// then each finding with its severity, code, message and evidence lines (one per version or folder
// with its count when many lines show the same thing, the rest counted).
void WriteFindingsText(std::ostream& out, const std::string& file, const ParsedReport& report,
                       const std::vector<Finding>& findings);
