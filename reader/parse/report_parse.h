#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reader/codepage/code_page.h"
#include "reader/model/report_model.h"
#include "reader/parse/report_line_decode.h"
#include "reader/parse/report_line_split.h"
#include "reader/parse/report_code_page.h"

class ReportLayoutParser;

// Parses a deciphered report (the ANSI bytes that the program saved) as it streams in, in pieces
// of any size. Lines end with CR LF. The code page is told as ReportCodePage tells it: a line that
// leaves ASCII waits until it is known (at most the header's lines). Keeps only what the outputs
// need, never the whole text. A line longer than kLongestLineHeld is taken for text, never for a
// line of the report's layout.
class ReportParser {
public:
    // Throws Error for a code page the platform does not know.
    explicit ReportParser(std::optional<unsigned> codePage = std::nullopt);
    ~ReportParser();
    ReportParser(const ReportParser&) = delete;
    ReportParser& operator=(const ReportParser&) = delete;

    void Feed(std::string_view bytes);
    ParsedReport Finish();

private:
    void TakeLine(std::string_view bytes);
    void PassLine(std::size_t number, std::string_view utf8, bool cut, bool ended);
    void PassWaiting();
    std::string_view Utf8Line(std::string_view bytes);

    ParsedReport report_;
    std::unique_ptr<ReportLayoutParser> layout_;
    ReportCodePage codePage_;
    ReportLineSplitter lines_{kLongestLineHeld};
    // Made once the code page is known: setting one up costs far more than a line's conversion.
    std::optional<ReportLineDecoder> decoder_;
    struct WaitingLine {
        std::string bytes;
        bool cut = false;
    };
    std::vector<WaitingLine> waiting_;  // lines that wait for the code page
    bool ended_ = false;                // the line being passed is the unended last one
};

// The whole report at once.
ParsedReport ParseReport(std::string_view bytes, std::optional<unsigned> codePage = std::nullopt);
