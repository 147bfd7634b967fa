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
        converter_.emplace(*codePage);  // an unknown code page fails here, before any output
        report_.codePage = *codePage;
        report_.codePageSource = CodePageSource::kOption;
        codePageSettled_ = true;
    }
}

ReportParser::~ReportParser() = default;

void ReportParser::Feed(std::string_view bytes)
{
    for (;;) {
        std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos) {
            partial_.append(bytes);
            return;
        }
        partial_.append(bytes.substr(0, end + 1));
        bytes.remove_prefix(end + 1);
        // A lone LF belongs to a settings file's text; only CR LF ends a report line.
        if (partial_.size() >= 2 && partial_[partial_.size() - 2] == '\r') {
            partial_.resize(partial_.size() - 2);
            TakeLine(partial_);
            partial_.clear();
        }
    }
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
    converter_.emplace(report_.codePage);
    codePageSettled_ = true;
    std::vector<std::string> lines = std::move(waiting_);
    waiting_.clear();
    std::size_t number = report_.lineCount - lines.size();
    for (const std::string& line : lines) {
        ++number;
        layout_->Line(number, Utf8Line(line));
    }
}

void ReportParser::Pass(std::string_view bytes)
{
    layout_->Line(report_.lineCount, Utf8Line(bytes));
}

// Every Windows ANSI code page agrees with ASCII; most report lines need no conversion at all.
std::string ReportParser::Utf8Line(std::string_view bytes)
{
    bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return std::string(bytes);
    // The line end goes through as well: it ends a character that the line left unfinished.
    std::string utf8;
    converter_->Convert(bytes, utf8);
    converter_->Convert("\r\n", utf8);
    if (utf8.ends_with("\r\n"))
        utf8.resize(utf8.size() - 2);
    return utf8;
}

ParsedReport ReportParser::Finish()
{
    if (!partial_.empty()) {
        report_.lastLineEnded = false;
        TakeLine(partial_);
        partial_.clear();
    }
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
