#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reader/rules/comparisons.h"

// A file version as numbers, compared number by number; missing parts count as 0, so "5.0" equals
// "5.0.0.0".
using VersionNumbers = std::vector<std::uint64_t>;

// The numbers of "3.2.0.0"; nothing for text that is not numbers separated by dots (a report's
// version may be anything the file held).
std::optional<VersionNumbers> ParseVersionNumbers(std::string_view text);

// The order of a version's text against numbers (-1, 0 or 1), number by number, missing numbers
// counting as 0; nothing for text that is not a version.
std::optional<int> CompareVersions(std::string_view version, const VersionNumbers& numbers);

// A range as support writes it: comparisons joined by commas, all of which must hold, such as
// "< 3.2.0.0" or ">= 5.0, < 5.1". The operators are <, <=, >, >=, = (or ==) and !=; a version without
// an operator means "=".
class VersionRange {
public:
    // Throws VersionRangeError, also for a range no version is in.
    static VersionRange Parse(std::string_view text);

    // False for a version that is not numbers.
    bool Contains(std::string_view version) const;

private:
    using Op = CompareOp;
    struct Bound {
        Op op;
        VersionNumbers version;
    };
    bool Satisfiable() const;

    std::vector<Bound> bounds_;
};

struct VersionRangeError {
    std::string what;
};
