#pragma once
#include <string>
#include <string_view>

// A report carries text from the customer's machine (settings files, file names) to the support
// engineer's terminal, where an escape sequence could recolour, hide or rewrite what is shown.
// Appends utf8 to out with every control character except tab, LF and CR made visible: C0 controls
// and DEL as \x1b, C1 controls (U+0080 to U+009F, which some terminals obey too) as \u009b. utf8
// must hold whole characters.
void EscapeControls(std::string_view utf8, std::string& out);
