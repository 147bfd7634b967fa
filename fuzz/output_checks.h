#pragma once
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

// What must hold of the reader's outputs whatever the input. A check that fails prints what broke
// it and aborts, which libFuzzer records as a crash with its input.

void Require(bool holds, std::string_view what, std::string_view context);

// A text output (the text, --findings, --compare, messages): UTF-8 with no control character but
// tab and a line end (LF, or CR LF), and no C1 control or bidirectional control: the reader shows
// those as escapes.
void CheckVisibleText(std::string_view text, std::string_view what);

enum class JsonOutput { kReport, kCompare };
// One JSON object per line, each as docs/report.schema.json or docs/compare.schema.json says,
// with no character left raw that a consumer could take for a line end or a reordering.
std::vector<nlohmann::json> CheckJsonLines(std::string_view text, JsonOutput schema);

// The page holds only the tags and attributes the page writer makes: text from the report reaches
// it escaped, never as markup.
void CheckPage(std::string_view page);
