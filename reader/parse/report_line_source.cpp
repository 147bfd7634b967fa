#include "reader/parse/report_line_source.h"

DecipheredLineSource::DecipheredLineSource(unsigned codePage, Open open) : codePage_(codePage), open_(std::move(open))
{
}

void DecipheredLineSource::Read(std::size_t first, std::size_t last, const Take& take) const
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
        if (++reading.number >= first)
            take(reading.number, decoder_->Utf8(bytes));
    };
    while (reading.number < last && !reading.ended) {
        if (reading.unsplit.empty() && (reading.unsplit = reading.next()).empty()) {
            reading.splitter.Finish(line);
            reading.ended = true;
            break;
        }
        // Split up to the next LF only, which ends a line at most: no line past last is split.
        const std::size_t lf = reading.unsplit.find('\n');
        const std::size_t size = lf == std::string_view::npos ? reading.unsplit.size() : lf + 1;
        reading.splitter.Feed(reading.unsplit.substr(0, size), line);
        reading.unsplit.remove_prefix(size);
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
