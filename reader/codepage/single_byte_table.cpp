#include "reader/codepage/single_byte_table.h"

#include <algorithm>
#include <cstring>

#include "reader/base/plain_ascii.h"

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

// Append writes into room made for this many bytes at a time: room for the longest form of every
// byte of a whole text would cost a fill of several times its size, appending entry by entry a call
// a byte.
constexpr std::size_t kAppendBlock = 4096;

// After a byte that does not stand for itself, a block of bytes is looked up in the table whatever
// they are: in text made mostly of such bytes (a binary file named .INI) looking for a run after each
// one would cost more than the lookups. The block doubles while the runs found are short, up to
// the longest, and is short again after a long run (text that is mostly plain).
constexpr std::size_t kShortestLookedUp = 32;
constexpr std::size_t kLongestLookedUp = 1024;

}  // namespace

void SingleByteTable::Append(std::string_view bytes, std::string& out) const
{
    for (std::size_t next = 0; next < bytes.size(); next += kAppendBlock) {
        const std::string_view block = bytes.substr(next, kAppendBlock);
        const std::size_t start = out.size();
        out.resize(start + Room(block.size()));
        const char* end = Write(block, out.data() + start);
        out.resize(static_cast<std::size_t>(end - out.data()));
    }
}

char* SingleByteTable::Write(std::string_view bytes, char* at) const
{
    const char* const data = bytes.data();
    std::size_t lookedUp = kShortestLookedUp;
    for (std::size_t next = 0; next < bytes.size();) {
        const std::size_t runEnd = EndOfAsIs(bytes, next);
        std::memcpy(at, data + next, runEnd - next);
        lookedUp = runEnd - next >= kShortestLookedUp ? kShortestLookedUp : std::min(2 * lookedUp, kLongestLookedUp);
        at += runEnd - next;
        const std::size_t lookedUpEnd = std::min(bytes.size(), runEnd + lookedUp);
        for (next = runEnd; next < lookedUpEnd; ++next) {
            const Entry& entry = entries_[static_cast<unsigned char>(data[next])];
            // Copied whole, in one fixed-size store; only its length counts.
            std::memcpy(at, entry.bytes.data(), entry.bytes.size());
            at += entry.length;
        }
    }
    return at;
}

// Most of a report is printable ASCII that stands for itself, found many bytes at a time.
std::size_t SingleByteTable::EndOfAsIs(std::string_view bytes, std::size_t next) const
{
    return printableAsIs_ ? EndOfPlainAscii(bytes, next, {exceptions_.data(), exceptionCount_}) : next;
}
