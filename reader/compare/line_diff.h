#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One line that is in only one of two texts.
struct LineChange {
    enum class Kind { kRemoved, kAdded };
    Kind kind;
    std::size_t line = 0;  // its number in its own text, from 1
    std::string text;
    bool operator==(const LineChange&) const = default;
};

// The lines of before and after (texts of lines joined by CR LF) that the other lacks, in text
// order, each removal before the additions that take its place.
std::vector<LineChange> LineDiff(std::string_view before, std::string_view after);

// Above this many cells (lines of one middle times lines of the other) the differing middles are
// shown as replaced whole, not matched line by line.
inline constexpr std::size_t kLineDiffCells = 1'000'000;
