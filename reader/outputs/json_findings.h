#pragma once
#include <ostream>
#include <vector>

#include "reader/findings/findings.h"
#include "reader/model/report_model.h"

// Writes ,"findings":[...]: each evidence line with its text read back from the report when it was
// not quoted (a scan line's made once for its item), written straight into one buffer, as
// JsonLineText would write them (a report may have many).
void WriteFindingsJson(std::ostream& out, const ParsedReport& report, const std::vector<Finding>& findings);
