/*
 * Copies text to out, keeping each CR LF and escaping a lone CR or LF; crWaiting_ carries a CR
 * that ended one piece into the next Append, and Finish settles it.
 */
#include "reader/base/lone_line_end_escape.h"

#include "reader/base/plain_words.h"

namespace {

// The first CR or LF from at on, or npos; a word at a time, as most of a report has neither but at
// its line ends.
std::size_t FindCrOrLf(std::string_view text, std::size_t at)
{
    // Passes whole words holding neither byte; the loop below then finds the exact one, or reaches
    // the end.
    at = SkipPlainWords(text, at, [](std::uint64_t word) { return HasByte(word, '\r') || HasByte(word, '\n'); });
    for (; at < text.size(); ++at) {
        if (text[at] == '\r' || text[at] == '\n')
            return at;
    }
    return std::string_view::npos;
}

}  // namespace

void LoneLineEndEscape::Append(std::string_view text, std::string& out)
{
    std::size_t at = 0;
    // A held CR pairs with this piece's first LF, so "a\r" then "\nb" gives "a\r\nb"; an empty
    // piece leaves the CR waiting.
    if (crWaiting_ && !text.empty()) {
        crWaiting_ = false;
        if (text.front() == '\n') {
            out += "\r\n";
            at = 1;
        } else {
            out += "\\x0d";
        }
    }
    while (at < text.size()) {
        std::size_t end = FindCrOrLf(text, at);
        if (end == std::string_view::npos) {
            out.append(text.substr(at));
            return;
        }
        out.append(text.substr(at, end - at));
        if (text[end] == '\n') {
            out += "\\x0a";
            at = end + 1;
        } else if (end + 1 == text.size()) {
            crWaiting_ = true;
            return;
        } else if (text[end + 1] == '\n') {
            out += "\r\n";
            at = end + 2;
        } else {
            out += "\\x0d";
            at = end + 1;
        }
    }
}

void LoneLineEndEscape::Finish(std::string& out)
{
    if (crWaiting_)
        out += "\\x0d";
    crWaiting_ = false;
}
