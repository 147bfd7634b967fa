#pragma once
#include <optional>
#include <string>
#include <string_view>

// Small text helpers of the report parser and its outputs.

// The text after prefix when text begins with it.
std::optional<std::string_view> After(std::string_view text, std::string_view prefix);

// Upper-cases only the letters a to z, as the report itself does with names.
std::string AsciiUpper(std::string_view text);
inline char AsciiUpperChar(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Equality and ordering that ignore the case of a to z (names on Windows' file systems).
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// Characters of a UTF-8 text counted in UTF-16 units, as the program that wrote the report counts.
std::size_t Utf16Length(std::string_view utf8);
