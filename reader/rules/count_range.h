#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reader/rules/comparisons.h"

// How many lines a condition finds, as support writes it: comparisons joined by commas, all of which
// must hold, such as "> 3" or ">= 2, < 10"; the operators those of a version range.
class CountRange {
public:
    // Throws CountRangeError, also for a range no count is in.
    static CountRange Parse(std::string_view text);

    bool Contains(std::uint64_t count) const;
    // Whether every count from this one on is in the range: what a list that may go on past its end
    // proves, since its count can only grow.
    bool ContainsFrom(std::uint64_t count) const;

private:
    using Op = CompareOp;
    struct Bound {
        Op op;
        std::uint64_t count;
    };
    bool Satisfiable() const;

    std::vector<Bound> bounds_;
};

struct CountRangeError {
    std::string what;
};
