#pragma once
#include <regex>
#include <string>
#include <string_view>

// A regular expression as support writes it after "matches", searched for in any case: for a
// setting's value and for a report's lines.
class TextPattern {
public:
    // Throws TextPatternError for text that is not a pattern.
    explicit TextPattern(const std::string& pattern);

    // Whether the pattern finds something in the text.
    bool FoundIn(std::string_view text) const;
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    std::regex regex_;
};

struct TextPatternError {
    std::string what;
};
