#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Fields of a text split at a separator, as used to take folder paths apart at "\". Positions
// count UTF-16 units from 1, and position 0 means "not given"; fields are counted from 1. The
// comparison is exact (no case folding). An empty separator or an empty text is never found.

// With start 0: the number of occurrences of c in text. With a start position: 1 for the start
// itself (not compared) plus every later occurrence; callers pass the position of an occurrence.
std::size_t CountChar(std::wstring_view text, wchar_t c, std::size_t start);

// Occurrences of sought from start (or from its first occurrence when start is 0); occurrences
// may overlap ("aa" is found twice in "aaa").
std::size_t CountSubstring(std::wstring_view text, std::wstring_view sought, std::size_t start);

// 1 for a text that is not empty, plus CountSubstring.
std::size_t CountTokens(std::wstring_view text, std::wstring_view separator, std::size_t start);

// Field number n of text, or defaultText when there is no such field. An empty first field also
// gives defaultText; an empty later field gives the empty text.
std::wstring GetToken(std::wstring_view text, std::size_t n, std::wstring_view separator,
                      std::wstring_view defaultText);

// The first count fields joined again by the separator; the whole text when it has fewer fields
// or no separator, the empty text for count 0.
std::wstring JoinFirstTokens(std::wstring_view text, std::size_t count, std::wstring_view separator);
