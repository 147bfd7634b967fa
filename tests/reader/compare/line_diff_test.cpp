#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "reader/compare/line_diff.h"

namespace {

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\r\n") + line;
    return text;
}

}  // namespace

TEST(LineDiff, TheLinesThatDiffer)
{
    using Kind = LineChange::Kind;
    struct Case {
        std::string before;
        std::string after;
        std::vector<LineChange> changes;
    };
    const Case cases[] = {
        {"a\r\nb\r\nc", "a\r\nb\r\nc", {}},
        {"a\r\nb\r\nc", "a\r\nB\r\nc", {{Kind::kRemoved, 2, "b"}, {Kind::kAdded, 2, "B"}}},
        {"a\r\nc", "a\r\nb\r\nc", {{Kind::kAdded, 2, "b"}}},
        {"x\r\na\r\nb", "a\r\nb\r\ny", {{Kind::kRemoved, 1, "x"}, {Kind::kAdded, 3, "y"}}},
        {"", "a", {{Kind::kAdded, 1, "a"}}},
        {"a\r\n", "a", {{Kind::kRemoved, 2, ""}}},
        // A lone CR or LF is part of a line, as in the report.
        {"a\nb", "a\r\nb", {{Kind::kRemoved, 1, "a\nb"}, {Kind::kAdded, 1, "a"}, {Kind::kAdded, 2, "b"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LineDiff(c.before, c.after), c.changes) << c.before << " -> " << c.after;
}

// A line moved from the start to the end of a large file: matched line by line below the bound,
// replaced whole above it, so that the cost stays bounded whatever the file's size.
TEST(LineDiff, PastItsBoundTheMiddlesAreReplacedWhole)
{
    for (std::size_t common : {10u, 1000u}) {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < common; ++i)
            lines.push_back("key" + std::to_string(i) + "=1");
        std::vector<std::string> before = lines;
        before.insert(before.begin(), "moved=1");
        std::vector<std::string> after = lines;
        after.push_back("moved=1");
        std::vector<LineChange> changes = LineDiff(Joined(before), Joined(after));
        bool withinBound = (common + 1) * (common + 1) <= kLineDiffCells;
        EXPECT_EQ(changes.size(), withinBound ? 2u : 2 * (common + 1)) << common;
    }
}

namespace {

// A text's lines handed as LineDiff reads them back, each number it asks for noted.
struct ReadBack {
    std::vector<std::string> lines;
    std::vector<std::size_t> asked = {};
    ReadLine Reader()
    {
        return [this](std::size_t number) -> std::string_view {
            asked.push_back(number);
            return lines.at(number - 1);
        };
    }
    std::vector<std::size_t> EachOnceInOrder() const
    {
        std::vector<std::size_t> numbers(lines.size());
        for (std::size_t i = 0; i < numbers.size(); ++i)
            numbers[i] = i + 1;
        return numbers;
    }
};

}  // namespace

// Lines matched by their hashes are read back: lines made to share a hash are shown as changed in
// their place, and both texts are read once, forward.
TEST(LineDiff, LinesThatShareAHashAreComparedByTheirText)
{
    using Kind = LineChange::Kind;
    using Hashes = std::vector<std::uint64_t>;
    struct Case {
        const char* what;
        Hashes beforeHashes;
        std::vector<std::string> before;
        Hashes afterHashes;
        std::vector<std::string> after;
        std::vector<LineChange> changes;
    };
    const Case cases[] = {
        {"the same lines", {1, 2, 3}, {"a", "b", "c"}, {1, 2, 3}, {"a", "b", "c"}, {}},
        {"a line in the middle", {1, 2, 3}, {"a", "b", "c"}, {1, 2, 3}, {"a", "X", "c"},
         {{Kind::kRemoved, 2, "b"}, {Kind::kAdded, 2, "X"}}},
        {"the first line, among the equal ones at the start", {7, 8}, {"k=1", "z"}, {7, 8}, {"k=2", "z"},
         {{Kind::kRemoved, 1, "k=1"}, {Kind::kAdded, 1, "k=2"}}},
        {"the last line, among the equal ones at the end", {7, 8}, {"z", "k=1"}, {7, 8}, {"z", "k=2"},
         {{Kind::kRemoved, 2, "k=1"}, {Kind::kAdded, 2, "k=2"}}},
        {"a pair after a removed line", {1, 2, 3}, {"a", "b", "c"}, {1, 3}, {"a", "C"},
         {{Kind::kRemoved, 2, "b"}, {Kind::kRemoved, 3, "c"}, {Kind::kAdded, 2, "C"}}},
        {"a pair the matching of the middles made", {1, 2, 3, 4, 5}, {"a", "b", "c", "d", "e"}, {1, 9, 3, 8, 5},
         {"a", "x", "C", "y", "e"},
         {{Kind::kRemoved, 2, "b"},
          {Kind::kAdded, 2, "x"},
          {Kind::kRemoved, 3, "c"},
          {Kind::kAdded, 3, "C"},
          {Kind::kRemoved, 4, "d"},
          {Kind::kAdded, 4, "y"}}},
        {"lines that differ by a byte the hash ignored", {5, 5}, {"a", std::string("b\0", 2)}, {5, 5},
         {"a", "b"}, {{Kind::kRemoved, 2, std::string("b\0", 2)}, {Kind::kAdded, 2, "b"}}},
    };
    for (const Case& c : cases) {
        ReadBack before{c.before};
        ReadBack after{c.after};
        EXPECT_EQ(LineDiff(c.beforeHashes, before.Reader(), c.afterHashes, after.Reader()), c.changes) << c.what;
        EXPECT_EQ(before.asked, before.EachOnceInOrder()) << c.what;
        EXPECT_EQ(after.asked, after.EachOnceInOrder()) << c.what;
    }
}

// What differs is held as runs of line numbers, whatever the number of lines: a file of a million
// lines that all changed is two runs, not a million changes with their texts (the fault: every
// changed line was kept with its text until the comparison was written).
TEST(LineDiff, DifferencesAreRunsOfLines)
{
    using Kind = LineChange::Kind;
    using Hashes = std::vector<std::uint64_t>;
    auto counting = [](std::uint64_t from, std::size_t count) {
        Hashes hashes(count);
        for (std::size_t i = 0; i < count; ++i)
            hashes[i] = from + i;
        return hashes;
    };
    struct Case {
        const char* what;
        Hashes before;
        Hashes after;
        std::vector<LineRun> runs;
    };
    const Case cases[] = {
        {"the same lines", {1, 2, 3}, {1, 2, 3}, {}},
        {"every line of a million changed", counting(1, 1'000'000), counting(2'000'000, 1'000'000),
         {{Kind::kRemoved, 1, 1'000'000}, {Kind::kAdded, 1, 1'000'000}}},
        {"lines removed next to each other: one run", {1, 2, 3, 4, 5}, {1, 5}, {{Kind::kRemoved, 2, 3}}},
        {"lines added at the end", {1, 2}, {1, 2, 3, 4}, {{Kind::kAdded, 3, 2}}},
        {"one line moved to the end", {9, 1, 2, 3}, {1, 2, 3, 9}, {{Kind::kRemoved, 1, 1}, {Kind::kAdded, 4, 1}}},
        {"lines replaced in two places", {1, 2, 3, 4, 5}, {1, 7, 3, 8, 5},
         {{Kind::kRemoved, 2, 1}, {Kind::kAdded, 2, 1}, {Kind::kRemoved, 4, 1}, {Kind::kAdded, 4, 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HashDiff(c.before, c.after), c.runs) << c.what;
}
