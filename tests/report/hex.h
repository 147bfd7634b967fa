/*
 * Converts hexadecimal test data to bytes and back: FromHex takes digits in either letter case and
 * throws std::invalid_argument on an odd length or a non-digit, and ToHex writes a lower-case pair
 * for each byte.
 */
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

// Hexadecimal test data: "" and "-" stand for no bytes.
inline std::string FromHex(std::string_view hex)
{
    if (hex == "-")
        return {};
    if (hex.size() % 2 != 0)
        throw std::invalid_argument("odd hex length");
    auto digit = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        throw std::invalid_argument("not a hex digit");
    };
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes += static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1]));
    return bytes;
}

inline std::string ToHex(std::string_view bytes)
{
    std::string hex;
    for (unsigned char c : bytes) {
        // The upper four bits pick the first digit, so byte 0xa7 gives 'a' then '7'.
        hex += "0123456789abcdef"[c >> 4];
        hex += "0123456789abcdef"[c & 15];
    }
    return hex;
}
