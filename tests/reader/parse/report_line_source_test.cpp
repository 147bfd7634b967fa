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

namespace {

struct Piece {
    std::size_t number;
    std::string text;
    bool ends;
    bool operator==(const Piece&) const = default;
};

// Each line's pieces joined, with how many pieces of the report the source had been handed when the
// line's first piece came.
struct JoinedLine {
    std::size_t number;
    std::string text;
    int piecesReadAtItsStart;
    bool operator==(const JoinedLine&) const = default;
};

// A source over text handed in pieces of the given size, counting the pieces handed.
struct CountedSource {
    std::string text;
    std::size_t piece;
    unsigned codePage;
    int handed = 0;
    DecipheredLineSource source{codePage, [this] {
                                    return DecipheredLineSource::Pieces([this, at = std::size_t{0}]() mutable {
                                        std::string_view next =
                                            std::string_view(text).substr(std::min(at, text.size()), piece);
                                        at += piece;
                                        handed += next.empty() ? 0 : 1;
                                        return next;
                                    });
                                }};

    std::vector<JoinedLine> Pieces(std::size_t first, std::size_t last, bool bytes, std::vector<Piece>* pieces = nullptr)
    {
        std::vector<JoinedLine> lines;
        auto take = [&](std::size_t number, std::string_view text, bool ends) {
            if (lines.empty() || lines.back().number != number)
                lines.push_back({number, "", handed});
            lines.back().text += text;
            if (pieces)
                pieces->push_back({number, std::string(text), ends});
        };
        if (bytes)
            source.ReadBytePieces(first, last, take);
        else
            source.ReadPieces(first, last, take);
        return lines;
    }
};

bool IsWholeUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (i + length > text.size())
            return false;
        i += length;
    }
    return true;
}

}  // namespace

// A line longer than a piece of the report is handed in pieces as the report's pieces come (it is
// never gathered: its first piece comes before the rest of the report is read), split at every
// place, and read back exactly: joined, the pieces are the line. A double-byte character divided
// between two pieces of the report comes out whole in one converted piece; a CR at a piece's end
// is the line end's start only when an LF follows.
TEST(DecipheredLineSource, HandsALongLineInPiecesReadBackExactly)
{
    const std::string longLine = "\x82\xa0" + std::string(40, 'x') + "\x82\xa0" + "\r" + std::string(30, 'y') + "\r";
    const std::string longUtf8 = "\xe3\x81\x82" + std::string(40, 'x') + "\xe3\x81\x82" + "\r" + std::string(30, 'y') + "\r";
    struct Case {
        const char* name;
        std::string text;
        unsigned codePage;
        std::vector<std::pair<std::size_t, std::string>> lines;  // converted
    };
    const std::vector<Case> cases = {
        // Fault: a line handed only whole, gathered first.
        {"long line of 932", "a\r\n" + longLine + "\r\nz", 932, {{1, "a"}, {2, longUtf8}, {3, "z"}}},
        // Fault: a lead byte at a piece's end converted alone, as two U+FFFD.
        {"split character", "\x82\xa0\x82\xa0\x82\xa0\r\n", 932, {{1, "\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82"}}},
        // Fault: a CR at a piece's end taken for a line end, or lost.
        {"CR before CR LF", "ab\r\r\ncd\r\r\r\n\r\n", 1252, {{1, "ab\r"}, {2, "cd\r\r"}, {3, ""}}},
        {"unended CR", "ab\r\ncd\r", 1252, {{1, "ab"}, {2, "cd\r"}}},
        {"lone LF after a piece's CR", "a\r\r\nb\n\r\n", 1252, {{1, "a\r"}, {2, "b\n"}}},
        {"single-byte", "\xe9t\xe9 " + std::string(50, 'e') + "\r\n", 1252, {{1, "\xc3\xa9t\xc3\xa9 " + std::string(50, 'e')}}},
    };
    for (const Case& c : cases) {
        for (std::size_t piece = 1; piece <= c.text.size() + 1; ++piece) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            CountedSource s{c.text, piece, c.codePage};
            std::vector<Piece> pieces;
            const std::vector<JoinedLine> lines = s.Pieces(1, 9, false, &pieces);
            ASSERT_EQ(lines.size(), c.lines.size());
            for (std::size_t i = 0; i < lines.size(); ++i) {
                EXPECT_EQ(lines[i].number, c.lines[i].first);
                EXPECT_EQ(lines[i].text, c.lines[i].second);
            }
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                EXPECT_TRUE(IsWholeUtf8(pieces[i].text)) << i;
                EXPECT_EQ(pieces[i].ends, i + 1 == pieces.size() || pieces[i + 1].number != pieces[i].number) << i;
            }
            // The bytes come as the report holds them.
            std::string bytes;
            std::size_t number = 0;
            for (const JoinedLine& line : s.Pieces(1, 9, true))
                bytes += (number++ ? "\r\n" : "") + line.text;
            EXPECT_TRUE(c.text.starts_with(bytes));
            // The whole-line readers agree.
            std::size_t at = 0;
            s.source.Read(1, 9, [&](std::size_t number, std::string_view text) {
                ASSERT_LT(at, c.lines.size());
                EXPECT_EQ(number, c.lines[at].first);
                EXPECT_EQ(text, c.lines[at].second);
                ++at;
            });
            EXPECT_EQ(at, c.lines.size());
        }
    }
}

TEST(DecipheredLineSource, HandsALongLineAsItIsRead)
{
    const std::string text = "first\r\n" + std::string(4096, 'x') + "\r\nlast\r\n";
    CountedSource s{text, 64, 1252};
    const std::vector<JoinedLine> lines = s.Pieces(2, 3, false);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, std::string(4096, 'x'));
    // Fault: the line gathered whole before it is handed (its first piece after 65 of the report's).
    EXPECT_EQ(lines[0].piecesReadAtItsStart, 1);
    EXPECT_EQ(lines[1].text, "last");
}

// What a quote or a search keeps of a line: its first bytes, converted as the parse converts the
// line it cuts, however the report's pieces divide it.
TEST(DecipheredLineSource, ReadsALinesBeginningHeld)
{
    const std::string text = "ab\x82\xa0\x82\xa0 and more\r\nshort\r\n";
    for (std::size_t piece : {1u, 3u, 5u, 64u}) {
        SCOPED_TRACE(piece);
        CountedSource s{text, piece, 932};
        Lines held;
        s.source.ReadHeld(1, 2, 5, [&](std::size_t number, std::string_view line) { held.emplace_back(number, line); });
        // The second character cut after its lead byte: the converter's replacement (U+FFFD; the
        // system's default character U+30FB on Windows), as the parse shows it; never a line end.
#ifdef _WIN32
        const std::string cut = "\xe3\x83\xbb";
#else
        const std::string cut = "\xef\xbf\xbd";
#endif
        EXPECT_EQ(held, (Lines{{1, "ab\xe3\x81\x82" + cut}, {2, "short"}}));
    }
}
