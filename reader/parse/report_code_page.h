#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

#include "reader/model/report_model.h"

// Which ANSI code page a report was written in, told from its lines as they come, the same way for
// every mode: the one given on the command line; else UTF-8 (65001) when the first line that leaves
// ASCII is well-formed UTF-8 with a character of several bytes (a Windows whose ANSI code page is
// UTF-8); else the one the header's language line names; else the western default. Lines of ASCII
// read alike in every code page, so only a line that leaves ASCII needs the answer.
class ReportCodePage {
public:
    explicit ReportCodePage(std::optional<unsigned> option);

    // Each report line's bytes without the line end, in order.
    void Line(std::string_view bytes);
    // The same for a line already known to be ASCII or not.
    void Line(std::string_view bytes, bool ascii);
    // The report has ended: a language line still missing is missing.
    void End();

    // Whether a line that leaves ASCII can be converted now (the line must have been given to Line).
    bool Known() const;
    // Whether no later line can change the answer.
    bool Final() const { return option_ || (nonAsciiSeen_ && Known()) || ended_; }

    unsigned CodePage() const { return codePage_; }
    CodePageSource Source() const { return source_; }

private:
    bool option_ = false;
    bool languageDone_ = false;
    bool nonAsciiSeen_ = false;
    bool ended_ = false;
    std::size_t lines_ = 0;
    unsigned codePage_ = 1252;
    CodePageSource source_ = CodePageSource::kNoLanguageLine;
};

// Whether bytes are ASCII alone.
bool IsAscii(std::string_view bytes);
