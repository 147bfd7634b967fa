#pragma once
#include <string>
#include <string_view>

// Converts text in a Windows code page (the ANSI form of a report) to UTF-8. Bytes with no
// character in the code page become U+FFFD or the platform's choice. Throws Error for a code page
// the platform does not know.
std::string AnsiToUtf8(std::string_view bytes, unsigned codePage);
