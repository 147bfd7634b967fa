#pragma once
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "reader/findings/findings.h"
#include "reader/model/report_model.h"

// The version of the JSON objects' layout (docs/report.schema.json, docs/compare.schema.json), in
// every object: raised whenever a member changes meaning, is renamed or removed.
inline constexpr int kJsonSchemaVersion = 1;

// One report as one JSON object on one line (JSON Lines), so that the objects of many reports
// stream one after the other. Texts are UTF-8; a fact the report does not hold is null.
void WriteJsonLine(std::ostream& out, const std::string& file, const ParsedReport& report,
                   const std::vector<Finding>& findings);

// The object of a file that could not be read or deciphered: its status and why.
void WriteJsonFailureLine(std::ostream& out, const std::string& file, std::string_view status,
                          const std::string& reason);

// A JSON value as one line of text. Report text is valid UTF-8 once converted, but a damaged report
// must never stop the output, so invalid bytes become U+FFFD. DEL and the C1 controls, which JSON
// may carry raw, are written as \u escapes like the other controls, so that nothing in a report can
// drive the terminal that shows the line; so are U+2028 and U+2029 (line ends to some consumers)
// and the bidirectional controls. Each escape parses to the same text.
std::string JsonLineText(const nlohmann::ordered_json& value);
