/*
 * Builds a 256-entry table from a byte-to-UTF-8 decoder and converts text with it. Build asks
 * decode about every byte value and gives no table when any byte has no character, or has more
 * than three UTF-8 bytes. It also notes whether the bytes below 0x80 map to themselves. Append
 * converts bytes onto the end of out, and when that holds it copies runs of ASCII eight bytes at a
 * time.
 */
#include "reader/single_byte_table.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

std::optional<SingleByteTable> SingleByteTable::Build(const std::function<std::optional<std::string>(char)>& decode)
{
    SingleByteTable table;
    for (unsigned value = 0; value < 256; ++value) {
        std::optional<std::string> utf8 = decode(static_cast<char>(value));
        if (!utf8 || utf8->empty() || utf8->size() > 3)
            return std::nullopt;
        Entry& entry = table.entries_[value];
        std::copy(utf8->begin(), utf8->end(), entry.bytes.begin());
        entry.length = utf8->size();
    }
    table.asciiAsIs_ = true;
    // All 128 values are checked, and any one that maps elsewhere turns the eight-byte path off.
    for (unsigned value = 0; value < 0x80; ++value)
        table.asciiAsIs_ = table.asciiAsIs_ && table.entries_[value].length == 1 &&
                           table.entries_[value].bytes[0] == static_cast<char>(value);
    return table;
}

void SingleByteTable::Append(std::string_view bytes, std::string& out) const
{
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    std::size_t used = out.size();
    // Three bytes out for each byte in, and one spare for the last fixed-size store.
    out.resize(used + bytes.size() * 3 + 1);
    char* at = out.data() + used;
    std::size_t next = 0;
    while (next < bytes.size()) {
        // Most of a report is ASCII: eight such bytes at a time go through as they are.
        std::uint64_t word;
        if (asciiAsIs_ && bytes.size() - next >= kWord &&
            (std::memcpy(&word, bytes.data() + next, kWord), (word & kHighBits) == 0)) {
            std::memcpy(at, &word, kWord);
            at += kWord;
            next += kWord;
            continue;
        }
        const Entry& entry = entries_[static_cast<unsigned char>(bytes[next++])];
        // All four bytes are copied, but at advances only by length; the extra bytes are
        // overwritten by the next entry or cut off by the final resize.
        std::memcpy(at, entry.bytes.data(), entry.bytes.size());
        at += entry.length;
    }
    // out is shrunk to the bytes actually written, dropping the unused reserve.
    out.resize(static_cast<std::size_t>(at - out.data()));
}
