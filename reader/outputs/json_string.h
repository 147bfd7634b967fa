#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "reader/codepage/single_byte_table.h"

// Appends text to out as the inside of a JSON string (without its quotes), byte for byte as
// JsonLineText writes that string: \" \\ \b \f \n \r \t, the other controls, DEL, the C1 controls,
// U+061C, U+200E, U+200F, U+2028 to U+202E and U+2066 to U+2069 as \u escapes (lowercase hex), each
// maximal ill-formed part of UTF-8 as U+FFFD. One pass and no value built, for the long texts (a
// settings file, evidence lines) written a line at a time.
void AppendJsonStringBody(std::string_view text, std::string& out);

// Each byte of a single-byte code page as AppendJsonStringBody writes its character: a report's text
// goes into a JSON string straight from its bytes, converted and escaped in one pass. Nothing for
// other code pages. Throws Error for a code page the platform does not know.
std::optional<SingleByteTable> JsonStringTable(unsigned codePage);
