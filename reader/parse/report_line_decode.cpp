#include "reader/parse/report_line_decode.h"

#include "reader/parse/report_code_page.h"

std::string ReportLineDecoder::Utf8(std::string_view bytes)
{
    std::string utf8;
    Decode(bytes, utf8);
    return utf8;
}

// Every Windows ANSI code page agrees with ASCII; most report lines need no conversion at all.
void ReportLineDecoder::Decode(std::string_view bytes, std::string& utf8)
{
    utf8.clear();
    if (IsAscii(bytes)) {
        utf8.assign(bytes);
        return;
    }
    // The line end goes through as well: it ends a character that the line left unfinished.
    converter_.Convert(bytes, utf8);
    converter_.Convert("\r\n", utf8);
    if (utf8.ends_with("\r\n"))
        utf8.resize(utf8.size() - 2);
}
