#include "reader/base/plain_ascii.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kMostExceptions = 5;

#if !defined(__SSE2__)
// The high bit set in each byte of word that is not printable ASCII (0x20 to 0x7E), by the
// classic bit tricks: a byte below 0x20 borrows, one of 0x7F or more has its high bit set once one
// is added. A carry or borrow can mark a byte above a marked one, never below, so the lowest mark
// is always right.
std::uint64_t NotPrintableAscii(std::uint64_t word)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    return (word | (word + kOnes) | ((word - kOnes * 0x20) & ~word)) & kHighBits;
}

// The high bit set in each byte of word equal to value, the lowest mark always right.
std::uint64_t Equal(std::uint64_t word, unsigned char value)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    const std::uint64_t x = word ^ (kOnes * value);
    return (x - kOnes) & ~x & kHighBits;
}
#endif

}  // namespace

std::size_t EndOfPlainAscii(std::string_view text, std::size_t from, std::span<const unsigned char> exceptions)
{
    const unsigned char* data = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t count = std::min(exceptions.size(), kMostExceptions);
    std::size_t next = from;
#if defined(__SSE2__)
    constexpr std::size_t kBlock = 16;
    if (text.size() >= kBlock && next < text.size()) {
        __m128i excepted[kMostExceptions];
        for (std::size_t i = 0; i < count; ++i)
            excepted[i] = _mm_set1_epi8(static_cast<char>(exceptions[i]));
        const __m128i space = _mm_set1_epi8(0x20), del = _mm_set1_epi8(0x7F);
        // One bit for each of the sixteen bytes from at on that ends the run.
        auto marksAt = [&](std::size_t at) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
            // Signed: below the space are the controls and every byte from 0x80 on.
            __m128i marks = _mm_or_si128(_mm_cmplt_epi8(block, space), _mm_cmpeq_epi8(block, del));
            for (std::size_t i = 0; i < count; ++i)
                marks = _mm_or_si128(marks, _mm_cmpeq_epi8(block, excepted[i]));
            return static_cast<unsigned>(_mm_movemask_epi8(marks));
        };
        for (; text.size() - next >= kBlock; next += kBlock)
            if (const unsigned mask = marksAt(next))
                return next + static_cast<std::size_t>(std::countr_zero(mask));
        if (next == text.size())
            return next;
        // The rest, shorter than a block: the text's last sixteen bytes, those before next left out.
        const std::size_t last = text.size() - kBlock;
        const unsigned mask = marksAt(last) >> (next - last);
        return mask ? next + static_cast<std::size_t>(std::countr_zero(mask)) : text.size();
    }
#else
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    if (std::endian::native == std::endian::little) {
        for (; text.size() - next >= kWord; next += kWord) {
            std::uint64_t word;
            std::memcpy(&word, data + next, kWord);
            std::uint64_t marks = NotPrintableAscii(word);
            for (std::size_t i = 0; i < count; ++i)
                marks |= Equal(word, exceptions[i]);
            if (marks)
                return next + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
        }
    }
#endif
    for (; next < text.size(); ++next) {
        const unsigned char c = data[next];
        if (c < 0x20 || c >= 0x7F || std::find(exceptions.begin(), exceptions.begin() + count, c) != exceptions.begin() + count)
            return next;
    }
    return next;
}
