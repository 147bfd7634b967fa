#include "reader/base/web_address.h"

#include <algorithm>

bool IsWebAddress(std::string_view text)
{
    std::string_view rest;
    if (text.starts_with("https://"))
        rest = text.substr(8);
    else if (text.starts_with("http://"))
        rest = text.substr(7);
    else
        return false;
    // Blanks, controls, quotes and angle brackets are written %20, %22 ... in an address.
    return !rest.empty() && std::none_of(rest.begin(), rest.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' || c == '`' ||
               c == '\\';
    });
}
