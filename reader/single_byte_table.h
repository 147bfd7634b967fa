#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The UTF-8 of every byte of a single-byte code page (1252, 1251, ...: most reports), so that such
// text converts by table lookup, many times faster than through the platform's converter.
class SingleByteTable {
public:
    // decode gives one byte's UTF-8, or nothing when the byte alone is no character (it begins a
    // longer one): then the code page is not single-byte and there is no table.
    static std::optional<SingleByteTable> Build(const std::function<std::optional<std::string>(char)>& decode);

    void Append(std::string_view bytes, std::string& out) const;

private:
    // A character of a single-byte code page lies in the Basic Multilingual Plane: 1 to 3 bytes,
    // kept in 4 so that each is copied by one fixed-size store.
    struct Entry {
        std::array<char, 4> bytes;
        std::size_t length;
    };
    std::array<Entry, 256> entries_{};
    // Bytes below 0x80 stand for themselves (the ANSI code pages; not EBCDIC).
    bool asciiAsIs_ = false;
};
