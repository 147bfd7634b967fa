#include "reader/compare/side_by_side_lines.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// One line of one source, pulled a piece at a time.
struct PulledLine {
    const ReportLineSource& source;
    std::size_t line;
    bool ended = false;

    std::string_view Next()
    {
        std::size_t number = 0;
        std::string_view piece;
        bool ends = true;
        if (!source.NextPiece(line, number, piece, ends))
            piece = {};
        ended = ends;
        return piece;
    }
};

}  // namespace

bool SameLine(const ReportLineSource& a, std::size_t lineA, const ReportLineSource& b, std::size_t lineB, bool convert)
{
    a.StartPieces(lineA, convert);
    b.StartPieces(lineB, convert);
    PulledLine sides[2] = {{a, lineA}, {b, lineB}};
    // What one side has handed past the other: the next piece comes from the side behind, so that it
    // holds no more than about a piece.
    std::string ahead;
    std::size_t aheadSide = 0;
    while (!sides[0].ended || !sides[1].ended) {
        const std::size_t behind = ahead.empty() ? (sides[0].ended ? 1 : 0) : 1 - aheadSide;
        if (sides[behind].ended)
            return false;  // the other side goes on past this one's end
        std::string_view piece = sides[behind].Next();
        if (ahead.empty()) {
            ahead.assign(piece);
            aheadSide = behind;
            continue;
        }
        const std::size_t common = std::min(ahead.size(), piece.size());
        if (std::string_view(ahead).substr(0, common) != piece.substr(0, common))
            return false;
        ahead.erase(0, common);
        piece.remove_prefix(common);
        if (!piece.empty()) {
            ahead.assign(piece);
            aheadSide = behind;
        }
    }
    return ahead.empty();
}
