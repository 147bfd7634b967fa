#pragma once
#include <cstddef>
#include <span>
#include <string_view>

// Where the run of printable ASCII (0x20 to 0x7E) from `from` on ends that holds none of
// exceptions (at most five bytes, each printable): the first byte a converter or escaper has to
// look at, or the text's end. Looked for sixteen bytes at a time where the processor compares so
// many at once (SSE2, every x86-64), else eight.
std::size_t EndOfPlainAscii(std::string_view text, std::size_t from, std::span<const unsigned char> exceptions);
