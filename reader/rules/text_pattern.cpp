#include "reader/rules/text_pattern.h"

namespace {

// The standard library's regular expressions recurse once per character: a text of a crafted report
// long enough would overflow the stack. A setting's value or a report line worth a rule is short; a
// longer one holds nothing the pattern finds.
constexpr std::size_t kLongestSearchedText = 4096;

}  // namespace

TextPattern::TextPattern(const std::string& pattern) : text_(pattern)
{
    try {
        regex_.assign(pattern, std::regex::ECMAScript | std::regex::icase);
    } catch (const std::regex_error&) {
        throw TextPatternError{"not a regular expression"};
    }
}

bool TextPattern::FoundIn(std::string_view text) const
{
    return text.size() <= kLongestSearchedText && std::regex_search(text.begin(), text.end(), regex_);
}
