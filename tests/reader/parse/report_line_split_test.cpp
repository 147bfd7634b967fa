#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/parse/report_line_split.h"

namespace {

struct Split {
    std::string line;
    bool cut;
    bool operator==(const Split&) const = default;
};

// The lines of text handed in pieces of the given size to a splitter that holds heldBytes of a line.
std::vector<Split> SplitInPieces(const std::string& text, std::size_t piece, std::size_t heldBytes)
{
    ReportLineSplitter splitter(heldBytes);
    std::vector<Split> lines;
    auto take = [&](std::string_view line) { lines.push_back({std::string(line), splitter.Cut()}); };
    for (std::size_t at = 0; at < text.size(); at += piece)
        splitter.Feed(std::string_view(text).substr(at, piece), take);
    splitter.Finish(take);
    return lines;
}

}  // namespace

// A line longer than the splitter holds is handed as its beginning, said to be cut, and the lines
// after it come whole and counted right, wherever the pieces divide the text: the cut at a piece's
// end, a CR LF divided between pieces, a lone CR or LF where the line goes on past its beginning.
TEST(ReportLineSplitter, LongLineHandedAsItsBeginningAtEveryPieceBoundary)
{
    constexpr std::size_t kHeld = 8;
    struct Case {
        const char* fault;
        std::string text;
        std::vector<Split> lines;
    };
    const std::vector<Case> cases = {
        {"a long line gathered whole, or the line after it lost",
         "0123456789abcdef\r\nnext\r\n", {{"01234567", true}, {"next", false}}},
        {"a line of exactly the bytes held taken for a cut one",
         "01234567\r\n012345678\r\n", {{"01234567", false}, {"01234567", true}}},
        {"a lone CR or LF past the beginning taken for the line's end",
         "0123456789\r\r\n\n\rx\nab\r\nz\r\n", {{"01234567", true}, {"\n\rx\nab", false}, {"z", false}}},
        {"a CR before the cut taken for a line end with the LF after it",
         "0123456\r9\r\nq\r\n", {{"0123456\r", true}, {"q", false}}},
        {"an unended long last line lost or handed whole",
         "a\r\n0123456789abcdef", {{"a", false}, {"01234567", true}}},
        {"CR at the end of a skipped part, LF at the next piece's start, not seen as a line end",
         std::string(30, 'x') + "\r\n" + std::string(9, 'y'), {{std::string(8, 'x'), true}, {std::string(8, 'y'), true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        for (std::size_t piece = 1; piece <= c.text.size(); ++piece) {
            SCOPED_TRACE(piece);
            EXPECT_EQ(SplitInPieces(c.text, piece, kHeld), c.lines);
        }
    }
}

// Without a bound a line of any length is handed whole.
TEST(ReportLineSplitter, UnboundedHandsEveryLineWhole)
{
    const std::string longLine(100'000, 'x');
    EXPECT_EQ(SplitInPieces(longLine + "\r\n" + longLine, 4096, ReportLineSplitter::kWhole),
              (std::vector<Split>{{longLine, false}, {longLine, false}}));
}
