/*
 * Only the text goes through ShownText; the prefix and newline are written as they are.
 */
#include "reader/base/reader_message.h"

#include "reader/base/control_escape.h"

void WriteReaderMessage(std::ostream& err, std::string_view text)
{
    err << "dorvex-read: " << ShownText(text) << "\n";
}
