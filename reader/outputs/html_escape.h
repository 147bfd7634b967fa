#pragma once
#include <string>
#include <string_view>

// Text made safe to stand in an HTML element or a quoted attribute, with control characters shown
// as escapes (\x1b) as in the reader's text. Line ends stay; the page shows CR LF as one.
std::string HtmlEscaped(std::string_view text);
