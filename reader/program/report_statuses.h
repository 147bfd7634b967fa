#pragma once
#include <vector>

#include "reader/program/report_analysis.h"

// A report's exit status in the modes over many reports: why it could not be read, else
// kReaderCutShort when it was cut short, else kReaderOk.
int ExitStatusOf(const AnalysedReport& analysed);

// The run's: that of the first report that could not be read or deciphered, else kReaderCutShort
// when a report was cut short, else kReaderOk.
int ExitStatusOf(const std::vector<int>& statuses);
