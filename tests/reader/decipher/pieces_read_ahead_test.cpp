#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "reader/decipher/pieces_read_ahead.h"

namespace {

// A source of numbered pieces whose view changes at every call, as a stream's buffer does, that
// may fail at a given piece.
struct CountingSource {
    explicit CountingSource(int pieces, int failAt = -1) : pieces(pieces), failAt(failAt) {}

    int pieces;
    int failAt;
    int given = 0;
    std::string buffer;
    std::string_view operator()()
    {
        if (given == failAt)
            throw std::runtime_error("the file failed");
        if (given == pieces)
            return {};
        buffer = "piece " + std::to_string(given++);
        return buffer;
    }
};

std::vector<std::string> AllPieces(PiecesReadAhead& ahead)
{
    std::vector<std::string> pieces;
    for (std::string_view piece; !(piece = ahead.Next()).empty();)
        pieces.emplace_back(piece);
    return pieces;
}

}  // namespace

TEST(PiecesReadAhead, EveryPieceInOrderThenTheEnd)
{
    for (int count : {0, 1, 3, 1000}) {
        CountingSource source{count};
        PiecesReadAhead ahead([&] { return source(); }, 2);
        std::vector<std::string> pieces = AllPieces(ahead);
        ASSERT_EQ(pieces.size(), static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(pieces[i], "piece " + std::to_string(i));
        EXPECT_TRUE(ahead.Next().empty()) << "the end stays the end";
    }
}

TEST(PiecesReadAhead, AFailureComesWhereItsPieceWouldHave)
{
    CountingSource source{10, 4};
    PiecesReadAhead ahead([&] { return source(); }, 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ahead.Next(), "piece " + std::to_string(i));
    EXPECT_THROW(ahead.Next(), std::runtime_error);
}

TEST(PiecesReadAhead, LeftBeforeTheEndStopsReading)
{
    CountingSource source{1'000'000};
    {
        PiecesReadAhead ahead([&] { return source(); }, 2);
        EXPECT_EQ(ahead.Next(), "piece 0");
    }
    // Stopped at once: no more than the pieces that fit ahead were got.
    EXPECT_LE(source.given, 5);
}
