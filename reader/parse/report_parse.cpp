#include "reader/parse/report_parse.h"

#include "reader/parse/report_layout.h"
#include "reader/parse/report_line_source.h"

ReportParser::ReportParser(std::optional<unsigned> codePage)
    : layout_(std::make_unique<ReportLayoutParser>(report_)),
      codePage_(codePage)
{
    if (codePage)
        decoder_.emplace(*codePage);  // an unknown code page fails here, before any output
}

ReportParser::~ReportParser() = default;

void ReportParser::Feed(std::string_view bytes)
{
    lines_.Feed(bytes, [this](std::string_view line) { TakeLine(line); });
}

void ReportParser::TakeLine(std::string_view bytes)
{
    ++report_.lineCount;
    const bool ascii = IsAscii(bytes);
    const bool cut = lines_.Cut();
    codePage_.Line(bytes, ascii);
    // A line of ASCII reads alike in every code page; the others wait until it is known. Most lines
    // pass at once, without a copy.
    if (waiting_.empty() && (ascii || codePage_.Known())) {
        // A settings file's text is converted only where the stage looks into it (an output reads
        // the text back when it writes it); an ASCII line reads alike converted or not.
        if (!ascii && layout_->TakesPlainText())
            layout_->TextLine(report_.lineCount);
        else
            PassLine(report_.lineCount, ascii ? bytes : Utf8Line(bytes), cut, false);
        return;
    }
    waiting_.push_back({std::string(bytes), cut});
    if (codePage_.Known())
        PassWaiting();
}

void ReportParser::PassLine(std::size_t number, std::string_view utf8, bool cut, bool ended)
{
    if (ended)
        layout_->UnendedLine(number, utf8, cut);
    else if (cut)
        layout_->LongLine(number, utf8);
    else
        layout_->Line(number, utf8);
}

void ReportParser::PassWaiting()
{
    std::size_t number = report_.lineCount - waiting_.size();
    for (std::size_t i = 0; i < waiting_.size(); ++i) {
        ++number;
        PassLine(number, Utf8Line(waiting_[i].bytes), waiting_[i].cut, ended_ && i + 1 == waiting_.size());
    }
    waiting_.clear();
}

// Only a line that leaves ASCII needs the code page, and so the decoder made for it. The view lasts
// until the next line.
std::string_view ReportParser::Utf8Line(std::string_view bytes)
{
    if (!decoder_) {
        if (IsAscii(bytes))
            return bytes;
        decoder_.emplace(codePage_.CodePage());
    }
    // The decoder gives an ASCII line back as it stands.
    return decoder_->Decode(bytes);
}

ParsedReport ReportParser::Finish()
{
    lines_.Finish([this](std::string_view line) {
        report_.lastLineEnded = false;
        ++report_.lineCount;
        codePage_.Line(line);
        waiting_.push_back({std::string(line), lines_.Cut()});
        ended_ = true;
    });
    codePage_.End();
    PassWaiting();
    report_.codePage = codePage_.CodePage();
    report_.codePageSource = codePage_.Source();
    layout_->End();
    return std::move(report_);
}

ParsedReport ParseReport(std::string_view bytes, std::optional<unsigned> codePage)
{
    ReportParser parser(codePage);
    parser.Feed(bytes);
    ParsedReport report = parser.Finish();
    report.lines = LinesOfText(bytes, report.codePage);
    return report;
}
