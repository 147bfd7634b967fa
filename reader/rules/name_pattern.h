#pragma once
#include <string>
#include <string_view>

// A file or folder name as support writes it in a rule: "*" stands for any run of characters, "?"
// for one; letters match in any case (case_fold.h), beyond ASCII too, as names on Windows' file
// systems do.
class NamePattern {
public:
    explicit NamePattern(std::string_view pattern);

    bool Matches(std::string_view name) const;
    // The same for a name already folded with CaseFolded.
    bool MatchesFolded(std::string_view foldedName) const;

    const std::string& Text() const { return text_; }
    // The folded text before the first wildcard: every name the pattern matches begins with it
    // once folded, so that names in order are looked up rather than all tried.
    std::string_view FoldedPrefix() const { return std::string_view(folded_).substr(0, prefixSize_); }

private:
    template <typename Fold>
    bool MatchesWith(std::string_view text, Fold fold) const;

    std::string text_;
    std::string folded_;
    std::size_t prefixSize_;
};
