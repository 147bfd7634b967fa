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

// Appends run by run: making room for the longest form of every byte first would cost a fill of
// several times the text's size.
void SingleByteTable::Append(std::string_view bytes, std::string& out) const
{
    out.reserve(out.size() + bytes.size());
    Walk(
        bytes, [&](std::string_view run) { out.append(run); },
        [&](const Entry& entry) { out.append(entry.bytes.data(), entry.length); });
}

char* SingleByteTable::Write(std::string_view bytes, char* at) const
{
    Walk(
        bytes,
        [&](std::string_view run) {
            std::memcpy(at, run.data(), run.size());
            at += run.size();
        },
        [&](const Entry& entry) {
            // Copied whole, in one fixed-size store; only its length counts.
            std::memcpy(at, entry.bytes.data(), entry.bytes.size());
            at += entry.length;
        });
    return at;
}

// Most of a report is printable ASCII that stands for itself, found many bytes at a time.
std::size_t SingleByteTable::EndOfAsIs(std::string_view bytes, std::size_t next) const
{
    return printableAsIs_ ? EndOfPlainAscii(bytes, next, {exceptions_.data(), exceptionCount_}) : next;
}
