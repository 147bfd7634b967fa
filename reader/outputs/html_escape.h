#pragma once
#include <string>
#include <string_view>

#include "reader/base/control_escape.h"

// Text made safe to stand in an HTML element or a quoted attribute, with control characters and
// the bidirectional controls shown as escapes (\x1b, \u202e) as in the reader's text, so that they
// cannot reorder the page's own words. Line ends stay in a text (the page shows CR LF as one); in
// one line of a report (kEscaped), a lone CR or LF is shown as \x0d or \x0a as the text modes show it.
std::string HtmlEscaped(std::string_view text, LineEnds lineEnds = LineEnds::kKept);

// The same appended to out, for long texts written a line or a piece at a time into one buffer.
void AppendHtmlEscaped(std::string_view text, std::string& out);

