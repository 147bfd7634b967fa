/*
 * Builds the whole-line and byte readers of ReportLineSource on top of its piece pulling. Pieces
 * drives StartPieces and NextPiece over a range of lines, and Gathering joins the pieces into
 * whole lines for a Take.
 */
#include "reader/model/report_line_source.h"

#include <string>

namespace {

// Gathers each line's pieces for a taker of whole lines; a line handed in one piece goes on as it is,
// without a copy.
ReportLineSource::TakePiece Gathering(const ReportLineSource::Take& take, std::string& line, bool& begun)
{
    return [&take, &line, &begun](std::size_t number, std::string_view piece, bool ends) {
        // A line whose first piece also ends it goes to take straight from the source's piece with
        // no copy. begun tells whether earlier pieces of the line are already held.
        if (ends && !begun) {
            take(number, piece);
            return;
        }
        line.append(piece);
        begun = !ends;
        if (ends) {
            take(number, line);
            line.clear();
        }
    };
}

void Pieces(const ReportLineSource& source, std::size_t first, std::size_t last, bool convert,
            const ReportLineSource::TakePiece& take)
{
    // Numbers start at 1, so a first of 0 or a range that runs backwards reads nothing.
    if (first == 0 || last < first)
        return;
    source.StartPieces(first, convert);
    std::size_t number = 0;
    std::string_view piece;
    bool ends = false;
    while (source.NextPiece(last, number, piece, ends))
        take(number, piece, ends);
}

}  // namespace

void ReportLineSource::ReadPieces(std::size_t first, std::size_t last, const TakePiece& take) const
{
    Pieces(*this, first, last, true, take);
}

void ReportLineSource::ReadBytePieces(std::size_t first, std::size_t last, const TakePiece& take) const
{
    Pieces(*this, first, last, false, take);
}

void ReportLineSource::Read(std::size_t first, std::size_t last, const Take& take) const
{
    // line and begun outlive the ReadPieces call because Gathering's lambda holds them by
    // reference.
    std::string line;
    bool begun = false;
    ReadPieces(first, last, Gathering(take, line, begun));
}

void ReportLineSource::ReadBytes(std::size_t first, std::size_t last, const Take& take) const
{
    std::string line;
    bool begun = false;
    ReadBytePieces(first, last, Gathering(take, line, begun));
}
