#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The UTF-8 of every byte of a single-byte code page (1252, 1251, ...: most reports), or the form
// it is shown in, so that such text converts by table lookup, many times faster than through the
// platform's converter.
class SingleByteTable {
public:
    // decode gives one byte's UTF-8 (at most 8 bytes), or nothing when the byte alone is no
    // character (it begins a longer one): then the code page is not single-byte and there is no table.
    static std::optional<SingleByteTable> Build(const std::function<std::optional<std::string>(char)>& decode);

    void Append(std::string_view bytes, std::string& out) const;
    // The room that Write needs for bytes.
    std::size_t Room(std::size_t bytes) const { return bytes * longest_ + sizeof(Entry::bytes); }
    // Writes the UTF-8 of bytes from at on (Room(bytes.size()) bytes there) and returns its end:
    // one table lookup and one fixed-size store a byte, runs that stand for themselves copied at once.
    char* Write(std::string_view bytes, char* at) const;

private:
    // Each kept in 8 bytes, so that it is copied by one fixed-size store.
    struct Entry {
        std::array<char, 8> bytes;
        std::size_t length;
    };
    std::array<Entry, 256> entries_{};
    std::size_t longest_ = 0;
    // Where the printable ASCII that stands for itself ends, from next on.
    std::size_t EndOfAsIs(std::string_view bytes, std::size_t next) const;
    // Printable ASCII stands for itself (the ANSI code pages; not EBCDIC), but for at most five
    // exceptions (a JSON string's quote and backslash, HTML's & < > " ').
    bool printableAsIs_ = false;
    std::array<unsigned char, 5> exceptions_{};
    std::size_t exceptionCount_ = 0;
};
