#pragma once
#include <sstream>
#include <string>

#include "reader/findings/findings.h"
#include "reader/outputs/json_output.h"
#include "reader/parse/report_parse.h"
#include "tests/reader/json_schema_check.h"
#include "tests/reader/report_samples.h"

// What the JSON and page tests of a report share.

// A settings file that tries to be markup, and a control character from a damaged file.
inline const std::string kHostileSettings = samples::Lines({
    "[Read ini files]",
    "**********",
    "EVIL&'.INI",
    "**********",
    "<script>alert(1)</script>",
    "title=\"quoted\" & 'single'\x01",
    "",
    "",
});

// The report's JSON line, checked against its schema.
inline std::string JsonOf(const ParsedReport& report)
{
    std::ostringstream out;
    WriteJsonLine(out, "Dorvex.log", report, DeriveFindings(report));
    ExpectMatchesSchema(out.str(), JsonSchema::kReport);
    return out.str();
}
