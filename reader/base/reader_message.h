#pragma once
#include <ostream>
#include <string_view>

// Writes one message of the reader to standard error: "dorvex-read: " and the text, with every
// name in it (a report's, an output's, a key file's) shown as the text outputs show it (ShownText),
// so that a file name cannot drive the terminal or pass for a line of the reader's own.
void WriteReaderMessage(std::ostream& err, std::string_view text);
