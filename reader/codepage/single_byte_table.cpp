#include "reader/codepage/single_byte_table.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

std::optional<SingleByteTable> SingleByteTable::Build(const std::function<std::optional<std::string>(char)>& decode)
{
    SingleByteTable table;
    for (unsigned value = 0; value < 256; ++value) {
        std::optional<std::string> utf8 = decode(static_cast<char>(value));
        if (!utf8 || utf8->empty() || utf8->size() > table.entries_[value].bytes.size())
            return std::nullopt;
        Entry& entry = table.entries_[value];
        std::copy(utf8->begin(), utf8->end(), entry.bytes.begin());
        entry.length = utf8->size();
        table.longest_ = std::max(table.longest_, entry.length);
    }
    table.printableAsIs_ = true;
    table.needsTable_.fill(true);
    for (unsigned value = 0x20; value < 0x7F; ++value) {
        const Entry& entry = table.entries_[value];
        table.needsTable_[value] = !(entry.length == 1 && entry.bytes[0] == static_cast<char>(value));
        if (!table.needsTable_[value])
            continue;
        if (table.exceptionCount_ < table.exceptions_.size())
            table.exceptions_[table.exceptionCount_++] = static_cast<unsigned char>(value);
        else
            table.printableAsIs_ = false;
    }
    return table;
}

#if !defined(__SSE2__)
namespace {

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

}  // namespace
#endif

// Appends run by run: making room for the longest form of every byte first would cost a fill of
// several times the text's size.
void SingleByteTable::Append(std::string_view bytes, std::string& out) const
{
    out.reserve(out.size() + bytes.size());
    for (std::size_t next = 0; next < bytes.size();) {
        const std::size_t end = EndOfAsIs(bytes, next);
        out.append(bytes.data() + next, end - next);
        if (end == bytes.size())
            break;
        const Entry& entry = entries_[static_cast<unsigned char>(bytes[end])];
        out.append(entry.bytes.data(), entry.length);
        next = end + 1;
    }
}

char* SingleByteTable::Write(std::string_view bytes, char* at) const
{
    for (std::size_t next = 0; next < bytes.size();) {
        const std::size_t end = EndOfAsIs(bytes, next);
        std::memcpy(at, bytes.data() + next, end - next);
        at += end - next;
        if (end == bytes.size())
            break;
        // Copied whole, in one fixed-size store; only its length counts.
        const Entry& entry = entries_[static_cast<unsigned char>(bytes[end])];
        std::memcpy(at, entry.bytes.data(), entry.bytes.size());
        at += entry.length;
        next = end + 1;
    }
    return at;
}

// Most of a report is printable ASCII: it is looked at sixteen bytes at a time where the processor
// compares so many at once, else eight, up to the next byte that needs the table.
std::size_t SingleByteTable::EndOfAsIs(std::string_view bytes, std::size_t next) const
{
    if (!printableAsIs_)
        return next;
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
#if defined(__SSE2__)
    constexpr std::size_t kBlock = 16;
    if (bytes.size() >= kBlock && next < bytes.size()) {
        __m128i exceptions[5];
        for (std::size_t i = 0; i < exceptionCount_; ++i)
            exceptions[i] = _mm_set1_epi8(static_cast<char>(exceptions_[i]));
        const __m128i space = _mm_set1_epi8(0x20), del = _mm_set1_epi8(0x7F);
        // One bit for each of the sixteen bytes from at on that needs the table.
        auto marksAt = [&](std::size_t at) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
            // Signed: below the space are the controls and every byte from 0x80 on.
            __m128i marks = _mm_or_si128(_mm_cmplt_epi8(block, space), _mm_cmpeq_epi8(block, del));
            for (std::size_t i = 0; i < exceptionCount_; ++i)
                marks = _mm_or_si128(marks, _mm_cmpeq_epi8(block, exceptions[i]));
            return static_cast<unsigned>(_mm_movemask_epi8(marks));
        };
        for (; bytes.size() - next >= kBlock; next += kBlock)
            if (const unsigned mask = marksAt(next))
                return next + static_cast<std::size_t>(std::countr_zero(mask));
        if (next == bytes.size())
            return next;
        // The rest, shorter than a block: the text's last sixteen bytes, those before next left out.
        const std::size_t last = bytes.size() - kBlock;
        const unsigned mask = marksAt(last) >> (next - last);
        return mask ? next + static_cast<std::size_t>(std::countr_zero(mask)) : bytes.size();
    }
#else
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    if (std::endian::native == std::endian::little) {
        for (; bytes.size() - next >= kWord; next += kWord) {
            std::uint64_t word;
            std::memcpy(&word, data + next, kWord);
            std::uint64_t marks = NotPrintableAscii(word);
            for (std::size_t i = 0; i < exceptionCount_; ++i)
                marks |= Equal(word, exceptions_[i]);
            if (marks)
                return next + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
        }
    }
#endif
    while (next < bytes.size() && !needsTable_[data[next]])
        ++next;
    return next;
}
