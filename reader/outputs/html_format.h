#pragma once
#include "reader/outputs/output_format.h"

// --html: a self-contained web page per report (html_output.h).
extern const OutputFormat kHtmlFormat;
