#pragma once
#include "reader/outputs/output_format.h"

// --json: one JSON object per report and line (json_output.h); with --compare, one object of
// changes (json_changes.h).
extern const OutputFormat kJsonFormat;
