#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "reader/model/report_line_source.h"
#include "reader/parse/report_line_decode.h"
#include "reader/parse/report_line_pieces.h"

// The lines of a report's deciphered bytes, counted by the one splitter and converted by the one
// decoder that the parser uses, so that a number names the same line here as in the parse.
class DecipheredLineSource : public ReportLineSource {
public:
    // A reading of the deciphered bytes from the start: each call hands the next piece, an empty
    // view at the end.
    using Pieces = std::function<std::string_view()>;
    // Opens a new reading from the report's start.
    using Open = std::function<Pieces()>;

    DecipheredLineSource(unsigned codePage, Open open);

    void StartPieces(std::size_t first, bool convert) const override;
    bool NextPiece(std::size_t last, std::size_t& number, std::string_view& piece, bool& ends) const override;
    void ReadHeld(std::size_t first, std::size_t last, std::size_t held, const Take& take) const override;
    void EndReading() const override { reading_.reset(); }

private:
    struct Reading {
        Pieces next;
        ReportLinePieceSplitter splitter;
        std::size_t number = 0;  // the last line ended
        bool ended = false;
        bool inLine = false;  // a piece of a line was handed, and not its last
        std::size_t first = 1;  // lines before it are passed over
        bool convert = true;
        // What the last piece holds after the last line handed: the next call goes on from there.
        // The view lasts as long as the piece, until next is called again.
        std::string_view piece;
    };

    unsigned codePage_;
    Open open_;
    mutable std::optional<ReportLineDecoder> decoder_;
    mutable std::unique_ptr<Reading> reading_;
};

// The lines of a report held whole in memory (a copy of it is kept).
std::shared_ptr<const ReportLineSource> LinesOfText(std::string_view bytes, unsigned codePage);
