#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "reader/parse/report_line_source.h"

namespace {

using Lines = std::vector<std::pair<std::size_t, std::string>>;

// A source over text handed in pieces of the given size, counting how often it was opened.
struct PiecedSource {
    std::string text;
    std::size_t piece;
    unsigned codePage = 1252;
    int opened = 0;
    DecipheredLineSource source{codePage, [this] {
                                    ++opened;
                                    return DecipheredLineSource::Pieces([this, at = std::size_t{0}]() mutable {
                                        std::string_view next =
                                            std::string_view(text).substr(std::min(at, text.size()), piece);
                                        at += piece;
                                        return next;
                                    });
                                }};

    Lines Read(std::size_t first, std::size_t last)
    {
        Lines lines;
        source.Read(first, last, [&](std::size_t number, std::string_view line) { lines.emplace_back(number, line); });
        return lines;
    }
};

}  // namespace

// Lines are those of the parser: only CR LF ends one; a lone CR or LF stays in its line, bytes
// outside ASCII come out in the code page, and an unended last line is a line too. Reading on from
// where the last read stopped needs no new reading, also when a piece held lines past it; reading
// back needs one.
TEST(DecipheredLineSource, ReadsLinesBackByNumber)
{
    for (std::size_t piece : {1u, 3u, 5u, 64u}) {
        SCOPED_TRACE(piece);
        PiecedSource s{"a\rb\r\n\nc\n\r\n\xe9t\xe9\r\n\r\nlast", piece};
        EXPECT_EQ(s.Read(1, 1), (Lines{{1, "a\rb"}}));
        EXPECT_EQ(s.Read(2, 3), (Lines{{2, "\nc\n"}, {3, "\xc3\xa9t\xc3\xa9"}}));
        EXPECT_EQ(s.Read(5, 9), (Lines{{5, "last"}}));
        EXPECT_EQ(s.opened, 1);
        EXPECT_EQ(s.Read(4, 4), (Lines{{4, ""}}));
        EXPECT_EQ(s.opened, 2);
        EXPECT_EQ(s.Read(3, 3), (Lines{{3, "\xc3\xa9t\xc3\xa9"}}));
        EXPECT_EQ(s.opened, 3);
        EXPECT_EQ(s.Read(6, 7), Lines{});
    }
}
