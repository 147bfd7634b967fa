/*
 * Helpers for ASCII-only text: stripping a prefix, folding the case of a to z, and counting UTF-16
 * units of UTF-8 text.
 */
#include "reader/base/ascii_text.h"

std::optional<std::string_view> After(std::string_view text, std::string_view prefix)
{
    // An empty prefix matches any text and returns all of it.
    if (text.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    return text.substr(prefix.size());
}

std::string AsciiUpper(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        c = AsciiUpperChar(c);
    return upper;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiUpperChar(a[i]) != AsciiUpperChar(b[i]))
            return false;
    return true;
}

std::size_t Utf16Length(std::string_view utf8)
{
    std::size_t units = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) == 0x80)
            continue;  // a continuation byte
        // Only lead bytes are counted: "é" (C3 A9) counts 1, and a character encoded F0 9F 98 80
        // counts 2.
        units += c >= 0xF0 ? 2 : 1;  // four-byte sequences lie outside the BMP: a surrogate pair
    }
    return units;
}
