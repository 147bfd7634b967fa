#pragma once
#include <string>

#include "reader/model/report_model.h"

// How far the report goes, as a sentence for people ("The report was cut short in the write
// privileges stage; it has no drive scan.").
std::string ReportShapeText(const ParsedReport& report);
