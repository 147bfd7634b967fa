#include "reader/rules/name_pattern.h"

#include <algorithm>

#include "reader/base/ascii_text.h"

namespace {

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

NamePattern::NamePattern(std::string_view pattern)
    : text_(pattern), upper_(AsciiUpper(pattern)), prefixSize_(std::min(upper_.find_first_of("*?"), upper_.size()))
{
}

// fold: what a character of the name compares as.
template <typename Fold>
bool NamePattern::MatchesFolded(std::string_view text, Fold fold) const
{
    // Greedy match with one backtrack point, the last "*": linear in practice, never exponential.
    std::size_t p = 0, t = 0, star = std::string::npos, resume = 0;
    while (t < text.size()) {
        if (p < upper_.size() && upper_[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < upper_.size() && upper_[p] == '?' && !IsContinuationByte(text[t])) {
            ++p;
            ++t;  // "?" stands for one character, however many bytes UTF-8 gives it
            while (t < text.size() && IsContinuationByte(text[t]))
                ++t;
        } else if (p < upper_.size() && upper_[p] == fold(text[t])) {
            ++p;
            ++t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < upper_.size() && upper_[p] == '*')
        ++p;
    return p == upper_.size();
}

bool NamePattern::Matches(std::string_view name) const
{
    return MatchesFolded(name, AsciiUpperChar);
}

bool NamePattern::MatchesUpper(std::string_view upperName) const
{
    return MatchesFolded(upperName, [](char c) { return c; });
}
