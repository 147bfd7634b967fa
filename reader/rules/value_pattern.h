#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace re2 {
class RE2;
}

// A setting's value pattern ("matches"), through RE2: its time is linear in the value and it
// recurses on neither the pattern's nesting nor the value's length, so that no report (however
// long or crafted its value) can hang or crash the reader. Letters of any case match (beyond ASCII
// too, by Unicode's simple case folding); patterns and values are UTF-8.
class ValuePattern {
public:
    // Throws ValuePatternRefused with RE2's reason for a pattern it does not take (a
    // back-reference, look-around, a syntax error).
    explicit ValuePattern(const std::string& pattern);

    // Whether the pattern is found anywhere in the value (anchor it with ^ and $ for the whole value).
    bool FoundIn(std::string_view value) const;

private:
    std::shared_ptr<const re2::RE2> compiled_;  // shared: compiled once however often a rule is copied
};

struct ValuePatternRefused {
    std::string why;
};
