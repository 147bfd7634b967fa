#pragma once
#include <string>

#include "reader/model/report_model.h"

// How far the report goes, as a sentence for people ("The report was cut short in the write
// privileges stage; it has no drive scan.").
std::string ReportShapeText(const ParsedReport& report);

// The stages the report never reached, each with the outcome "not reached" ("Not reached: the
// VirtualStore, settings files and drive scan stages."); empty when it reached them all.
std::string NotReachedText(const ParsedReport& report);
