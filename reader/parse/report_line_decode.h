#pragma once
#include <string>
#include <string_view>

#include "reader/codepage/code_page.h"

// Turns one report line's bytes (without its line end) into UTF-8 in the report's code page: the
// one conversion of a line, for the parser and for whatever reads a line back.
class ReportLineDecoder {
public:
    // Throws Error for a code page the platform does not know.
    explicit ReportLineDecoder(unsigned codePage) : converter_(codePage) {}

    std::string Utf8(std::string_view bytes);
    // The same as a view that lasts until the next call: bytes itself when they are ASCII, else
    // the decoder's own buffer, reused line after line.
    std::string_view Decode(std::string_view bytes);
    // The same for one line's bytes in pieces, ends set for its last: a character divided between
    // pieces comes out whole, in the later one, and the line converts as it would whole.
    std::string_view DecodePiece(std::string_view bytes, bool ends);

private:
    // One converter for the whole report: setting one up costs far more than a line's conversion.
    CodePageConverter converter_;
    std::string buffer_;
    // The converter may hold the start of a character from the line's piece before.
    bool converting_ = false;
};
