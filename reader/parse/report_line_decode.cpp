#include "reader/parse/report_line_decode.h"

#include "reader/parse/report_code_page.h"

std::string ReportLineDecoder::Utf8(std::string_view bytes)
{
    return std::string(Decode(bytes));
}

std::string_view ReportLineDecoder::Decode(std::string_view bytes)
{
    return DecodePiece(bytes, true);
}

// Every Windows ANSI code page agrees with ASCII; most report lines need no conversion at all.
std::string_view ReportLineDecoder::DecodePiece(std::string_view bytes, bool ends)
{
    if (!converting_ && IsAscii(bytes))
        return bytes;
    if (std::optional<std::string_view> utf8 = converter_.ConvertSingleBytes(bytes, buffer_))
        return *utf8;
    buffer_.clear();
    converter_.Convert(bytes, buffer_);
    converting_ = !ends;
    if (!ends)
        return buffer_;
    // The line end goes through as well: it ends a character that the line left unfinished. The
    // system's converter on Windows takes a lead byte and the CR for one (wrong) character, so
    // only the LF comes back there, and it is no part of the line either.
    converter_.Convert("\r\n", buffer_);
    if (buffer_.ends_with("\r\n"))
        buffer_.resize(buffer_.size() - 2);
    else if (buffer_.ends_with('\n'))
        buffer_.pop_back();
    return buffer_;
}
