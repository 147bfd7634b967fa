#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/compare/line_diff.h"
#include "reader/compare/line_hash.h"
#include "reader/compare/side_by_side_lines.h"
#include "reader/parse/report_line_source.h"

namespace {

// Text handed in pieces of the given size, each piece handed noted in order in log with the side's
// name.
struct LoggedSource {
    std::string text;
    std::size_t piece;
    unsigned codePage;
    char name;
    std::string* log;
    DecipheredLineSource source{codePage, [this] {
                                    return DecipheredLineSource::Pieces([this, at = std::size_t{0}]() mutable {
                                        std::string_view next =
                                            std::string_view(text).substr(std::min(at, text.size()), piece);
                                        at += piece;
                                        if (!next.empty())
                                            *log += name;
                                        return next;
                                    });
                                }};
};

}  // namespace

// Two lines of two reports compared in pieces of different sizes, at every size: the same text is
// the same line, whatever divides it; a difference anywhere, or one line the other's beginning, is
// not. Converted, bytes the code page reads alike are alike.
TEST(SameLine, ComparesLinesInPiecesExactly)
{
#ifdef _WIN32
    // The system's converter gives the bytes 1252 leaves undefined their own C1 code points.
    constexpr bool kUndefinedAlike = false;
#else
    constexpr bool kUndefinedAlike = true;
#endif
    const std::string longText = std::string(100, 'x') + "\x82\xa0" + std::string(50, 'y') + "\r";
    struct Case {
        const char* name;
        std::string a, b;  // each a report's text; line 2 of a against line 3 of b
        unsigned codePage;
        bool convert;
        bool same;
    };
    const std::vector<Case> cases = {
        {"same long line", "0\r\n" + longText + "\r\n", "0\r\n1\r\n" + longText, 932, false, true},
        // Fault: a pair judged by a part of its lines.
        {"last byte differs", "0\r\n" + longText + "\r\n", "0\r\n1\r\n" + longText.substr(0, 151) + "z\r", 932, false,
         false},
        {"first byte differs", "0\r\nA" + longText + "\r\n", "0\r\n1\r\nB" + longText, 932, false, false},
        {"one the other's beginning", "0\r\n" + longText + "\r\n", "0\r\n1\r\n" + longText + "more", 932, false, false},
        {"the other the one's beginning", "0\r\n" + longText + "more\r\n", "0\r\n1\r\n" + longText, 932, false,
         false},
        {"both empty", "0\r\n\r\n", "0\r\n1\r\n\r\n", 1252, false, true},
        // Bytes that 1252 leaves undefined differ as bytes, and read alike as U+FFFD.
        {"undefined bytes as bytes", "0\r\nx\x81y\r\n", "0\r\n1\r\nx\x8dy\r\n", 1252, false, false},
        {"undefined bytes converted", "0\r\nx\x81y\r\n", "0\r\n1\r\nx\x8dy\r\n", 1252, true, kUndefinedAlike},
        {"a line past the end reads empty", "0\r\n\r\n", "0\r\n1\r\n", 1252, true, true},
    };
    for (const Case& c : cases) {
        for (std::size_t pieceA = 1; pieceA <= 9; ++pieceA) {
            for (std::size_t pieceB : {1u, 4u, 7u, 4096u}) {
                SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(pieceA) + " and " +
                             std::to_string(pieceB));
                std::string log;
                LoggedSource a{c.a, pieceA, c.codePage, 'a', &log};
                LoggedSource b{c.b, pieceB, c.codePage, 'b', &log};
                EXPECT_EQ(SameLine(a.source, 2, b.source, 3, c.convert), c.same);
            }
        }
    }
}

// Neither line is read far ahead of the other: they are never gathered.
TEST(SameLine, ReadsTheTwoLinesSideBySide)
{
    const std::string line(64 * 1024, 'x');
    std::string log;
    LoggedSource a{line + "\r\n", 1024, 1252, 'a', &log};
    LoggedSource b{line + "\r\n", 1024, 1252, 'b', &log};
    EXPECT_TRUE(SameLine(a.source, 1, b.source, 1, false));
    // Fault: one line read whole before the other ("aaaa...bbbb...").
    std::size_t ahead = 0;
    for (std::size_t i = 0, as = 0, bs = 0; i < log.size(); ++i) {
        (log[i] == 'a' ? as : bs) += 1;
        ahead = std::max(ahead, as > bs ? as - bs : bs - as);
    }
    EXPECT_LE(ahead, 2u) << log;
}

// A line's hash fed in pieces is the hash of the whole line, wherever the pieces divide it.
TEST(LineHasher, SameValueForEveryDivision)
{
    for (const std::string& line : {std::string(), std::string("a"), std::string("0123456789abcdefghij\xe9\r")}) {
        const std::uint64_t whole = LineHash(line);
        for (std::size_t first = 0; first <= line.size(); ++first) {
            for (std::size_t second = first; second <= line.size(); ++second) {
                LinePieceHash hasher;
                hasher.Add(std::string_view(line).substr(0, first));
                hasher.Add(std::string_view(line).substr(first, second - first));
                hasher.Add(std::string_view(line).substr(second));
                EXPECT_EQ(hasher.Value(), whole) << line.size() << " at " << first << ", " << second;
            }
        }
    }
    EXPECT_NE(LineHash("ab"), LineHash("ba"));
    EXPECT_NE(LineHash(std::string(8, '\0')), LineHash(std::string(9, '\0')));
}
