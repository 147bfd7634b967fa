#pragma once
#include <cstddef>
#include <functional>

#include "reader/compare/line_diff.h"
#include "reader/model/report_model.h"

// A text of a report read back line by line: number n of the text (from 1) is the report's line
// lineOf(n), read into the reader's own buffer (two readers may read one report at once).
ReadLine ReadBackLines(const ParsedReport& report, std::function<std::size_t(std::size_t)> lineOf);
