#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "reader/base/control_escape.h"
#include "reader/codepage/single_byte_table.h"

// Text made safe to stand in an HTML element or a quoted attribute, with control characters and
// the bidirectional controls shown as escapes (\x1b, \u202e) as in the reader's text, so that they
// cannot reorder the page's own words. CR LF stays (the page shows it as one line end); a lone CR
// or LF is shown as \x0d or \x0a, as in the reader's text. In one line of a report (kEscaped) every
// CR and LF is lone.
std::string HtmlEscaped(std::string_view text, LineEnds lineEnds = LineEnds::kKept);

// The same with every line end kept, appended to out: the character form of the whole report text,
// whose lone line ends are escaped as it is split into lines.
void AppendHtmlEscaped(std::string_view text, std::string& out);

// HtmlEscaped(text, LineEnds::kEscaped) appended to out: a report line, or a piece of one.
void AppendHtmlLineEscaped(std::string_view text, std::string& out);

// Each byte of a single-byte code page as AppendHtmlLineEscaped writes its character: a report
// line's bytes go onto the page converted and escaped in one pass. Nothing for other code pages.
// Throws Error for a code page the platform does not know.
std::optional<SingleByteTable> HtmlLineTable(unsigned codePage);
