#include <gtest/gtest.h>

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
