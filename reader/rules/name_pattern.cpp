#include "reader/rules/name_pattern.h"

#include <algorithm>

#include "reader/rules/case_fold.h"

namespace {

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

NamePattern::NamePattern(std::string_view pattern)
    : text_(pattern), folded_(CaseFolded(pattern)), prefixSize_(std::min(folded_.find_first_of("*?"), folded_.size()))
{
}

bool NamePattern::MatchesFolded(std::string_view text) const
{
    // Greedy match with one backtrack point, the last "*": linear in practice, never exponential.
    std::size_t p = 0, t = 0, star = std::string::npos, resume = 0;
    while (t < text.size()) {
        if (p < folded_.size() && folded_[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < folded_.size() && folded_[p] == '?' && !IsContinuationByte(text[t])) {
            ++p;
            ++t;  // "?" stands for one character, however many bytes UTF-8 gives it
            while (t < text.size() && IsContinuationByte(text[t]))
                ++t;
        } else if (p < folded_.size() && folded_[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < folded_.size() && folded_[p] == '*')
        ++p;
    return p == folded_.size();
}

bool NamePattern::Matches(std::string_view name) const
{
    return MatchesFolded(CaseFolded(name));
}
