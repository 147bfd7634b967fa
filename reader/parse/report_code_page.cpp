#include "reader/parse/report_code_page.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "reader/base/ascii_text.h"
#include "reader/base/plain_words.h"
#include "reader/codepage/code_page_guess.h"
#include "reader/codepage/utf8_text.h"
#include "report_format/report_lines.h"

namespace {

// The header's twelve lines and the two empty ones after it: the language line is the eighth.
constexpr std::size_t kHeaderLines = 14;
constexpr unsigned kUtf8CodePage = 65001;

}  // namespace

// Every byte's high bit gathered into one word, without a branch per word: most lines are short and
// ASCII, and are looked at whole. A line of eight bytes or more ends with the last eight bytes, read
// again where they overlap.
bool IsAscii(std::string_view bytes)
{
    std::uint64_t gathered = 0;
    std::uint64_t word;
    if (bytes.size() < sizeof word) {
        for (unsigned char c : bytes)
            gathered |= c;
        return gathered < 0x80;
    }
    for (std::size_t at = 0; bytes.size() - at >= sizeof word; at += sizeof word) {
        std::memcpy(&word, bytes.data() + at, sizeof word);
        gathered |= word;
    }
    std::memcpy(&word, bytes.data() + bytes.size() - sizeof word, sizeof word);
    return !HasNonAscii(gathered | word);
}

ReportCodePage::ReportCodePage(std::optional<unsigned> option)
{
    if (option) {
        option_ = languageDone_ = true;
        codePage_ = *option;
        source_ = CodePageSource::kOption;
    }
}

void ReportCodePage::Line(std::string_view bytes)
{
    Line(bytes, IsAscii(bytes));
}

void ReportCodePage::Line(std::string_view bytes, bool ascii)
{
    if (option_)
        return;
    ++lines_;
    if (!languageDone_) {
        if (lines_ == 1 && !bytes.starts_with(kProgramVersionPrefix)) {
            languageDone_ = true;  // no header: a failed run, or no report at all
        } else if (std::optional<std::string_view> language = After(bytes, kLanguagePrefix)) {
            CodePageGuess guess = GuessCodePage(*language);
            if (source_ != CodePageSource::kUtf8) {
                codePage_ = guess.codePage;
                source_ = guess.recognised ? CodePageSource::kLanguage : CodePageSource::kUnknownLanguage;
            }
            languageDone_ = true;
        } else if (lines_ >= kHeaderLines) {
            languageDone_ = true;
        }
    }
    if (!nonAsciiSeen_ && !ascii) {
        nonAsciiSeen_ = true;
        if (IsMultiByteUtf8(bytes)) {
            codePage_ = kUtf8CodePage;
            source_ = CodePageSource::kUtf8;
        }
    }
}

void ReportCodePage::End()
{
    languageDone_ = true;
    ended_ = true;
}

bool ReportCodePage::Known() const
{
    return option_ || source_ == CodePageSource::kUtf8 || languageDone_;
}
