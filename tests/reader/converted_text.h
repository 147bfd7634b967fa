#pragma once
#include <string>

#include "reader/base/control_escape.h"
#include "reader/codepage/code_page_decoder.h"

// Text as the platform's converter gives it for the whole text at once, ill-formed UTF-8 replaced as
// the reader replaces it: the general path, no table of single bytes, to hold the tables' output to.
inline std::string ConvertedWithoutTable(const std::string& bytes, unsigned codePage)
{
    CodePageDecoder decoder(codePage);
    std::string utf8;
    decoder.Convert(bytes, utf8, true);
    std::string valid;
    AppendValidUtf8(utf8, valid);
    return valid;
}
