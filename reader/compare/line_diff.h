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

// A line that is in only one of two texts, handed on as it is read back: its text lasts until the
// next call.
using TakeLineChange = std::function<void(LineChange::Kind kind, std::size_t line, std::string_view text)>;

// Lines that the hashes say are in only one text: count lines from first (a number in that text).
// A text of a million lines that all changed is two runs, so the changes between two large texts
// are held as runs and their lines read back when they are written.
struct LineRun {
    LineChange::Kind kind;
    std::size_t first = 0;
    std::size_t count = 0;
    bool operator==(const LineRun&) const = default;
};

// The runs of lines that differ between two texts as their line hashes tell, in the order of a walk
// through both texts (each removal before the additions that take its place). At most about two
// runs for each line of the shorter middle matched line by line (kLineDiffCells bounds both middles),
// or two when the middles are replaced whole.
std::vector<LineRun> HashDiff(const std::vector<std::uint64_t>& beforeHashes,
                              const std::vector<std::uint64_t>& afterHashes);

// Walks before (beforeLines lines) and after (afterLines lines) once, forward, in step with runs
// (HashDiff of their hashes), handing each line that differs to take: the lines of the runs, and
// each pair the hashes matched whose texts differ (a report is outside input: lines made to share
// a hash are never taken for the same line), removed and added in its place.
void WalkLineDiff(const std::vector<LineRun>& runs, std::size_t beforeLines, const ReadLine& before,
                  std::size_t afterLines, const ReadLine& after, const TakeLineChange& take);

// The lines of before and after (texts of lines joined by CR LF) that the other lacks, in text
// order, each removal before the additions that take its place: for texts held whole.
std::vector<LineChange> LineDiff(std::string_view before, std::string_view after);

// The same from each text's line hashes (LineHash of each line) and its lines read back, listed.
std::vector<LineChange> LineDiff(const std::vector<std::uint64_t>& beforeHashes, const ReadLine& before,
                                 const std::vector<std::uint64_t>& afterHashes, const ReadLine& after);

// Whether two texts of count lines each are the same, read back line by line side by side.
bool SameLines(std::size_t count, const ReadLine& a, const ReadLine& b);

// A line's hash for LineDiff.
std::uint64_t LineHash(std::string_view line);

// How lines are hashed to be matched: LineHash, or another function in a test that must make lines
// share a hash.
using LineHasher = std::uint64_t (*)(std::string_view line);

// Above this many cells (lines of one middle times lines of the other) the differing middles are
// shown as replaced whole, not matched line by line.
inline constexpr std::size_t kLineDiffCells = 1'000'000;
