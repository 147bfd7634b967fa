#include "reader/parse/report_line_decode.h"

#include <algorithm>

// Every Windows ANSI code page agrees with ASCII; most report lines need no conversion at all.
std::string ReportLineDecoder::Utf8(std::string_view bytes)
{
    bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return std::string(bytes);
    // The line end goes through as well: it ends a character that the line left unfinished.
    std::string utf8;
    converter_.Convert(bytes, utf8);
    converter_.Convert("\r\n", utf8);
    if (utf8.ends_with("\r\n"))
        utf8.resize(utf8.size() - 2);
    return utf8;
}
