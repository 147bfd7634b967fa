/*
 * Three rule texts in the rules file's TOML form, each a single [[rule]] table holding an id, a
 * severity, a message with braced placeholders, and its conditions.
 */
#pragma once
#include <string>

// The three rules of the rules file's first example, as support would write them.
namespace example_rules {

inline const std::string kObi32 = R"(
[[rule]]
id = "obi32-save-crash"
severity = "error"
message = "{name} {version} in {folder} crashes on save: install 3.2 or later"
link = "https://support.example.com/kb/1234"
library = { name = "OBI32.DLL", version = "< 3.2.0.0" }
)";

// A single-quoted TOML string keeps its backslashes, so the regular expression '^\\\\' matches a
// value starting with two backslashes, as a network path does.
inline const std::string kDataPathOnShare = R"(
[[rule]]
id = "datapath-on-share"
severity = "warning"
message = "{file} [{section}] {key}={value}: data on a network share"
setting = { file = "OPTIONS.INI", section = "Main", key = "DataPath", matches = '^\\\\' }
)";

inline const std::string kOldLumentra = R"(
[[rule]]
id = "old-lumentra-win10"
severity = "info"
message = "Lumentra {version} on Windows 10 needs the 2019 runtime"
product = { name = "Lumentra.exe", version = ">= 5.0, < 5.1" }
windows = { type = "Windows10" }
)";

}  // namespace example_rules
