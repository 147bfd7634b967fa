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
    // Without wildcards the pattern is one name, which an index can look up.
    bool IsLiteral() const { return upper_.find_first_of("*?") == std::string::npos; }
    const std::string& Upper() const { return upper_; }

private:
    std::string text_;
    std::string upper_;
};
