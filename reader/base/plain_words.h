#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Plain ASCII text skipped eight bytes at a time, by the classic bit tricks for a byte below a bound
// and a byte equal to a value: the escapers look at a character only where a word may need it.

inline constexpr std::uint64_t kEveryByte = 0x0101010101010101u;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// Whether a byte of word is below bound (at most 0x80).
inline bool HasByteBelow(std::uint64_t word, unsigned char bound)
{
    return ((word - kEveryByte * bound) & ~word & kHighBits) != 0;
}

inline bool HasByte(std::uint64_t word, unsigned char value)
{
    return HasByteBelow(word ^ (kEveryByte * value), 1);
}

// Whether a byte of word belongs to a character of several bytes.
inline bool HasNonAscii(std::uint64_t word)
{
    return (word & kHighBits) != 0;
}

// From at on, past every whole word of eight bytes for which mayNeedLook is false: where a look is
// needed, or fewer than eight bytes remain.
template <typename MayNeedLook>
std::size_t SkipPlainWords(std::string_view text, std::size_t at, MayNeedLook mayNeedLook)
{
    std::uint64_t word;
    while (text.size() - at >= sizeof word && (std::memcpy(&word, text.data() + at, sizeof word), !mayNeedLook(word)))
        at += sizeof word;
    return at;
}
