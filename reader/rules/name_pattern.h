#pragma once
#include <string>
#include <string_view>

// A file or folder name as support writes it in a rule: "*" stands for any run of characters, "?"
// for one; letters a to z match either case, as names on Windows' file systems do.
class NamePattern {
public:
    explicit NamePattern(std::string_view pattern);

    bool Matches(std::string_view name) const;
    // The same for a name already upper-cased with AsciiUpper.
    bool MatchesUpper(std::string_view upperName) const;

    const std::string& Text() const { return text_; }
    // The upper-cased text before the first wildcard: every name the pattern matches begins with it
    // once upper-cased, so that names in order are looked up rather than all tried.
    std::string_view UpperPrefix() const { return std::string_view(upper_).substr(0, prefixSize_); }

private:
    template <typename Fold>
    bool MatchesFolded(std::string_view name, Fold fold) const;

    std::string text_;
    std::string upper_;
    std::size_t prefixSize_;
};
