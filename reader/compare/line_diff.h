#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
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

// One text's lines read back by their numbers in the text (from 1), asked for in rising order, so
// that a text read back from a report is read once, forward, and never held whole. The line lasts
// until the reader's next call.
using ReadLine = std::function<std::string_view(std::size_t number)>;

// The lines of before and after (texts of lines joined by CR LF) that the other lacks, in text
// order, each removal before the additions that take its place.
std::vector<LineChange> LineDiff(std::string_view before, std::string_view after);

// The same from each text's line hashes (LineHash of each line) and its lines read back: lines are
// matched by their hashes, then each matched pair is read back and compared, and a pair whose lines
// differ is shown as changed in its place. A report is outside input: lines made to share a hash
// are never taken for the same line.
std::vector<LineChange> LineDiff(const std::vector<std::uint64_t>& beforeHashes, const ReadLine& before,
                                 const std::vector<std::uint64_t>& afterHashes, const ReadLine& after);

// Whether two texts of count lines each are the same, read back line by line side by side.
bool SameLines(std::size_t count, const ReadLine& a, const ReadLine& b);

// A line's hash for LineDiff.
std::uint64_t LineHash(std::string_view line);

// Above this many cells (lines of one middle times lines of the other) the differing middles are
// shown as replaced whole, not matched line by line.
inline constexpr std::size_t kLineDiffCells = 1'000'000;
