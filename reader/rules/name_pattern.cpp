#include "reader/rules/name_pattern.h"

#include <algorithm>

#include "reader/parse/report_code_page.h"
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

// fold: what a byte of the text compares as.
template <typename Fold>
bool NamePattern::MatchesWith(std::string_view text, Fold fold) const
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
        } else if (p < folded_.size() && folded_[p] == fold(text[t])) {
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
    // An ASCII name folds byte by byte, without a folded copy.
    if (IsAscii(name))
        return MatchesWith(name, [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return MatchesFolded(CaseFolded(name));
}

bool NamePattern::MatchesFolded(std::string_view foldedName) const
{
    return MatchesWith(foldedName, [](char c) { return c; });
}
