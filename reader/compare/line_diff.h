#pragma once
#include <cstddef>
#include <cstdint>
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

// The same from each text's line hashes (TextLinesHash of each line on its own): the changes carry
// their numbers only, and their texts are read back by whoever holds the texts.
std::vector<LineChange> LineDiff(const std::vector<std::uint64_t>& before, const std::vector<std::uint64_t>& after);

// A line's hash for LineDiff.
std::uint64_t LineHash(std::string_view line);

// Above this many cells (lines of one middle times lines of the other) the differing middles are
// shown as replaced whole, not matched line by line.
inline constexpr std::size_t kLineDiffCells = 1'000'000;
