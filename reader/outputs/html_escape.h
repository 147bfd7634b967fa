#pragma once
#include <string>
#include <string_view>

// Text made safe to stand in an HTML element or a quoted attribute, with control characters and
// the bidirectional controls shown as escapes (\x1b, \u202e) as in the reader's text, so that they
// cannot reorder the page's own words. Line ends stay; the page shows CR LF as one.
std::string HtmlEscaped(std::string_view text);

// The same appended to out, for long texts written a line or a piece at a time into one buffer.
void AppendHtmlEscaped(std::string_view text, std::string& out);

