#include "reader/base/web_address.h"

#include <algorithm>

#include "reader/base/ascii_text.h"

bool IsWebAddress(std::string_view text)
{
    std::string_view rest;
    // The scheme in any case, as browsers take it.
    if (const std::string scheme = AsciiUpper(text.substr(0, 8)); scheme == "HTTPS://")
        rest = text.substr(8);
    else if (scheme.starts_with("HTTP://"))
        rest = text.substr(7);
    else
        return false;
    // Printable ASCII only: blanks, controls, quotes, angle brackets and every character beyond ASCII
    // (a bidirectional control could make the address read as another) are written %20, %E2%80%AE ...
    return !rest.empty() && std::all_of(rest.begin(), rest.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte > 0x20 && byte < 0x7F && c != '"' && c != '\'' && c != '<' && c != '>' && c != '`' && c != '\\';
    });
}
