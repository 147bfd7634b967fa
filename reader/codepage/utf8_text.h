#pragma once
#include <string_view>

// Whether bytes are well-formed UTF-8 holding at least one character of two bytes or more. A
// Windows whose ANSI code page is UTF-8 (65001) writes such bytes; text in any other ANSI code page
// is almost never well-formed UTF-8 once it leaves ASCII (cp1252's "Ã©" would be), so such a line
// tells a UTF-8 report from one that only has to be decoded.
bool IsMultiByteUtf8(std::string_view bytes);
