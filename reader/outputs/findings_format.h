#pragma once
#include "reader/outputs/output_format.h"

// --findings: a short text summary per report (findings_text.h), control characters as escapes.
extern const OutputFormat kFindingsFormat;
