#include "reader/parse/report_line_source.h"

DecipheredLineSource::DecipheredLineSource(unsigned codePage, Open open) : codePage_(codePage), open_(std::move(open))
{
}

void DecipheredLineSource::Read(std::size_t first, std::size_t last, const Take& take) const
{
    if (first == 0 || last < first)
        return;
    const std::size_t behind = reading_ && !reading_->ahead.empty() ? reading_->aheadFrom : 0;
    if (!reading_ || (behind ? behind > first : reading_->number >= first)) {
        reading_ = std::make_unique<Reading>();
        reading_->next = open_();
    }
    if (!decoder_)
        decoder_.emplace(codePage_);
    Reading& reading = *reading_;
    for (; !reading.ahead.empty() && reading.aheadFrom <= last; ++reading.aheadFrom) {
        if (reading.aheadFrom >= first)
            take(reading.aheadFrom, decoder_->Utf8(reading.ahead.front()));
        reading.ahead.pop_front();
    }
    auto line = [&](std::string_view bytes) {
        ++reading.number;
        if (reading.number > last) {
            if (reading.ahead.empty())
                reading.aheadFrom = reading.number;
            reading.ahead.emplace_back(bytes);
        } else if (reading.number >= first) {
            take(reading.number, decoder_->Utf8(bytes));
        }
    };
    while (reading.number < last && !reading.ended) {
        std::string_view piece = reading.next();
        if (piece.empty()) {
            reading.splitter.Finish(line);
            reading.ended = true;
        } else {
            reading.splitter.Feed(piece, line);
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
