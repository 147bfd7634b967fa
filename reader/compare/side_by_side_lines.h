#pragma once
#include <cstddef>

#include "reader/model/report_line_source.h"

// Whether line lineA of one report and line lineB of another hold the same text, both read in
// pieces side by side, so that a line as long as the report is never gathered: by their bytes
// (convert false: two texts of one code page whose bytes are equal are equal texts), or converted.
// A line past its report's end reads as empty. The two must be different sources (one source holds
// one reading at a time).
bool SameLine(const ReportLineSource& a, std::size_t lineA, const ReportLineSource& b, std::size_t lineB, bool convert);
