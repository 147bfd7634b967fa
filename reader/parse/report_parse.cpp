#include "reader/parse/report_parse.h"

#include <algorithm>

#include "reader/codepage/code_page_guess.h"
#include "reader/codepage/code_page.h"
#include "reader/parse/report_layout.h"
#include "reader/base/ascii_text.h"
#include "report_format/report_lines.h"

namespace {

// The header's twelve lines and the two empty ones after it: the language line is the eighth.
constexpr std::size_t kHeaderLines = 14;

}  // namespace

ReportParser::ReportParser(std::optional<unsigned> codePage) : layout_(std::make_unique<ReportLayoutParser>(report_))
{
    if (codePage) {
        decoder_.emplace(*codePage);  // an unknown code page fails here, before any output
        report_.codePage = *codePage;
        report_.codePageSource = CodePageSource::kOption;
        codePageSettled_ = true;
    }
}

ReportParser::~ReportParser() = default;

void ReportParser::Feed(std::string_view bytes)
{
    lines_.Feed(bytes, [this](std::string_view line) { TakeLine(line); });
}

void ReportParser::TakeLine(std::string_view bytes)
{
    ++report_.lineCount;
    if (codePageSettled_) {
        Pass(bytes);
        return;
    }
    waiting_.emplace_back(bytes);
    if (!waiting_.front().starts_with(kProgramVersionPrefix)) {
        SettleCodePage(std::nullopt);
    } else if (std::optional<std::string_view> language = After(bytes, kLanguagePrefix)) {
        SettleCodePage(language);
    } else if (waiting_.size() >= kHeaderLines) {
        SettleCodePage(std::nullopt);
    }
}

void ReportParser::SettleCodePage(std::optional<std::string_view> languageBytes)
{
    if (languageBytes) {
        CodePageGuess guess = GuessCodePage(*languageBytes);
        report_.codePage = guess.codePage;
        report_.codePageSource = guess.recognised ? CodePageSource::kLanguage : CodePageSource::kUnknownLanguage;
    }
    decoder_.emplace(report_.codePage);
    codePageSettled_ = true;
    std::vector<std::string> lines = std::move(waiting_);
    waiting_.clear();
    std::size_t number = report_.lineCount - lines.size();
    for (const std::string& line : lines) {
        ++number;
        layout_->Line(number, decoder_->Utf8(line));
    }
}

void ReportParser::Pass(std::string_view bytes)
{
    layout_->Line(report_.lineCount, decoder_->Utf8(bytes));
}

ParsedReport ReportParser::Finish()
{
    if (lines_.Finish([this](std::string_view line) { TakeLine(line); }))
        report_.lastLineEnded = false;
    if (!codePageSettled_)
        SettleCodePage(std::nullopt);
    layout_->End();
    return std::move(report_);
}

ParsedReport ParseReport(std::string_view bytes, std::optional<unsigned> codePage)
{
    ReportParser parser(codePage);
    parser.Feed(bytes);
    return parser.Finish();
}
