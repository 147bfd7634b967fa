#pragma once
#include <string>
#include <string_view>

// A report carries text from the customer's machine (settings files, file names) to the support
// engineer's terminal, where an escape sequence could recolour, hide or rewrite what is shown, a
// bidirectional control could reorder the reader's own words, and a stray CR or LF could start or
// overwrite a line that looks like the reader's own.

// Whether CR and LF stay as they are (a text whose line ends are dealt with elsewhere) or are
// escaped like the other controls (a name, one line's text).
enum class LineEnds { kKept, kEscaped };

// Appends utf8 to out as it may be shown: C0 controls (but tab, and CR and LF when kept) and DEL
// as \x1b; C1 controls (U+0080 to U+009F, which some terminals obey too), the line and paragraph
// separators (U+2028, U+2029: line ends to some consumers, as CR and LF) and the bidirectional
// controls (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) as \u009b; each ill-formed
// piece of UTF-8 (a stray byte, a surrogate, a sequence above U+10FFFF) as U+FFFD, one per
// maximal ill-formed part, as the JSON writer replaces it. utf8 must hold whole characters.
void EscapeControls(std::string_view utf8, std::string& out, LineEnds lineEnds = LineEnds::kKept);

// EscapeControls with CR and LF kept, as a converter's character form (the reader's text).
void ShowControls(std::string_view utf8, std::string& out);

// A name (a report's file name, an output file) or one field of a report as every text output
// and every message shows it: EscapeControls with CR and LF escaped.
std::string ShownText(std::string_view text);

// Appends text to out with each ill-formed piece of UTF-8 replaced as EscapeControls does, and
// nothing else changed.
void AppendValidUtf8(std::string_view text, std::string& out);

// One character of UTF-8 at the start of text (not empty): its length and code point when well
// formed, else the length of its maximal ill-formed part (at least 1), which stands as one U+FFFD.
struct Utf8Char {
    std::size_t length;
    bool valid;
    char32_t code;
};
Utf8Char Utf8CharAt(std::string_view text);

// The code points above ASCII that every output shows as a \u escape: the C1 controls, the line
// and paragraph separators and the bidirectional controls. The one list for every mode.
bool IsEscapedCodePoint(char32_t code);
