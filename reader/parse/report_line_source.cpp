#include "reader/parse/report_line_source.h"

DecipheredLineSource::DecipheredLineSource(unsigned codePage, Open open) : codePage_(codePage), open_(std::move(open))
{
}

void DecipheredLineSource::Read(std::size_t first, std::size_t last, const Take& take) const
{
    ReadLines(first, last, true, take);
}

void DecipheredLineSource::ReadBytes(std::size_t first, std::size_t last, const Take& take) const
{
    ReadLines(first, last, false, take);
}

void DecipheredLineSource::ReadLines(std::size_t first, std::size_t last, bool convert, const Take& take) const
{
    if (first == 0 || last < first)
        return;
    if (!reading_ || reading_->number >= first) {
        reading_ = std::make_unique<Reading>();
        reading_->next = open_();
    }
    if (!decoder_)
        decoder_.emplace(codePage_);
    Reading& reading = *reading_;
    auto line = [&](std::string_view bytes) {
        ++reading.number;
        if (reading.number >= first) {
            take(reading.number, convert ? decoder_->Decode(bytes) : bytes);
        }
    };
    // Line by line, up to the last one wanted: the rest of the piece waits for the next call.
    while (reading.number < last && !reading.ended) {
        std::string_view bytes;
        if (reading.splitter.Next(reading.piece, bytes)) {
            line(bytes);
            continue;
        }
        reading.piece = reading.next();
        if (reading.piece.empty()) {
            reading.splitter.Finish(line);
            reading.ended = true;
        }
    }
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
