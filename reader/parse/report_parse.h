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

class ReportLayoutParser;

// Parses a deciphered report (the ANSI bytes that the program saved) as it streams in, in pieces
// of any size. Lines end with CR LF. The code page comes from the option when one is given, else
// from the header's language line: the first lines wait until that line is seen. Keeps only what
// the outputs need, never the whole text.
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
    void SettleCodePage(std::optional<std::string_view> languageBytes);
    void Pass(std::string_view bytes);

    ParsedReport report_;
    std::unique_ptr<ReportLayoutParser> layout_;
    std::optional<ReportLineDecoder> decoder_;
    ReportLineSplitter lines_;
    std::vector<std::string> waiting_;  // lines read before the code page was settled
    bool codePageSettled_ = false;
};

// The whole report at once.
ParsedReport ParseReport(std::string_view bytes, std::optional<unsigned> codePage = std::nullopt);
