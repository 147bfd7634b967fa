/*
 * Converts a whole buffer in one call, with Finish flushing any unfinished trailing character.
 */
#include "reader/codepage.h"

std::string AnsiToUtf8(std::string_view bytes, unsigned codePage)
{
    CodePageConverter converter(codePage);
    std::string utf8;
    converter.Convert(bytes, utf8);
    converter.Finish(utf8);
    return utf8;
}
