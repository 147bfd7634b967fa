#include "reader/codepage/single_byte_table.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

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
    for (unsigned value = 0x20; value < 0x7F; ++value) {
        const Entry& entry = table.entries_[value];
        if (entry.length == 1 && entry.bytes[0] == static_cast<char>(value))
            continue;
        if (table.exceptionCount_ < table.exceptions_.size())
            table.exceptions_[table.exceptionCount_++] = static_cast<unsigned char>(value);
        else
            table.printableAsIs_ = false;
    }
    return table;
}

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

void SingleByteTable::Append(std::string_view bytes, std::string& out) const
{
    const std::size_t used = out.size();
    out.resize(used + Room(bytes.size()));
    char* end = Write(bytes, out.data() + used);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

char* SingleByteTable::Write(std::string_view bytes, char* at) const
{
    return exceptionCount_ ? WriteFrom<true>(bytes, at) : WriteFrom<false>(bytes, at);
}

template <bool kWithExceptions>
char* SingleByteTable::WriteFrom(std::string_view bytes, char* at) const
{
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    std::size_t next = 0;
    auto appendOne = [&] {
        const Entry& entry = entries_[static_cast<unsigned char>(bytes[next++])];
        std::memcpy(at, entry.bytes.data(), entry.bytes.size());
        at += entry.length;
    };
    // Most of a report is printable ASCII: it goes through eight bytes at a time, up to the next
    // byte that needs the table (found in the word's marks when the byte order is known).
    if (printableAsIs_ && std::endian::native == std::endian::little) {
        while (bytes.size() - next >= kWord) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + next, kWord);
            std::uint64_t marks = NotPrintableAscii(word);
            if constexpr (kWithExceptions)
                marks |= Equal(word, exceptions_[0]) | Equal(word, exceptions_[exceptionCount_ - 1]);
            std::size_t printable = marks == 0 ? kWord : static_cast<std::size_t>(std::countr_zero(marks)) / 8;
            std::memcpy(at, &word, kWord);
            at += printable;
            next += printable;
            if (printable < kWord)
                appendOne();
        }
    }
    while (next < bytes.size())
        appendOne();
    return at;
}
