#include "reader/parse/report_line_source.h"

#include <string>

DecipheredLineSource::DecipheredLineSource(unsigned codePage, Open open) : codePage_(codePage), open_(std::move(open))
{
}

void DecipheredLineSource::StartPieces(std::size_t first, bool convert) const
{
    // A reading left inside a line (its reader stopped, or threw) cannot go on: its next line would
    // begin midway, and the converter may hold the start of a character.
    const bool leftInLine = reading_ && reading_->inLine;
    if (!reading_ || reading_->number >= first || leftInLine) {
        reading_ = std::make_unique<Reading>();
        reading_->next = open_();
    }
    if (!decoder_ || leftInLine)
        decoder_.emplace(codePage_);
    reading_->first = first;
    reading_->convert = convert;
}

bool DecipheredLineSource::NextPiece(std::size_t last, std::size_t& number, std::string_view& piece, bool& ends) const
{
    if (!reading_)
        return false;
    Reading& reading = *reading_;
    // Piece by piece, up to the end of the last line wanted: the rest of the piece waits for the next
    // call.
    while (reading.number < last) {
        std::string_view bytes;
        bool ended = false;
        if (!reading.splitter.Next(reading.piece, bytes, ended)) {
            if (reading.ended)
                return false;
            reading.piece = reading.next();
            if (!reading.piece.empty())
                continue;
            reading.ended = true;
            if (!reading.splitter.Finish(bytes))
                return false;
            ended = true;
        }
        const std::size_t line = reading.number + 1;
        if (ended)
            reading.number = line;
        reading.inLine = !ended;
        if (line < reading.first)
            continue;
        number = line;
        ends = ended;
        piece = reading.convert ? decoder_->DecodePiece(bytes, ended) : bytes;
        return true;
    }
    return false;
}

// A line's bytes held up to held, then converted as one: as the parse's splitter cuts it and its
// decoder converts it.
void DecipheredLineSource::ReadHeld(std::size_t first, std::size_t last, std::size_t held, const Take& take) const
{
    std::string line;
    ReadBytePieces(first, last, [&](std::size_t number, std::string_view piece, bool ends) {
        if (line.size() < held)
            line.append(piece.substr(0, held - line.size()));
        if (ends) {
            take(number, decoder_->Decode(line));
            line.clear();
        }
    });
}

std::shared_ptr<const ReportLineSource> LinesOfText(std::string_view bytes, unsigned codePage)
{
    auto text = std::make_shared<const std::string>(bytes);
    return std::make_shared<DecipheredLineSource>(codePage, [text] {
        return DecipheredLineSource::Pieces([text, given = false]() mutable {
            std::string_view piece = given ? std::string_view{} : std::string_view(*text);
            given = true;
            return piece;
        });
    });
}
