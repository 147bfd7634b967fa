#include <algorithm>

#include "reader/base/control_escape.h"
#include "reader/outputs/json_output.h"

// The writer leaves DEL, the C1 controls, the line and paragraph separators (U+2028, U+2029: line
// ends to some consumers, which must still see one object per line) and the bidirectional controls
// as they are; each becomes a \u escape, which stands for the same text.
std::string JsonLineText(const nlohmann::ordered_json& value)
{
    std::string dumped = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // Only these bytes can begin what is escaped below; most texts hold none, and go out as dumped.
    auto mayBeginEscape = [](char byte) {
        unsigned char c = static_cast<unsigned char>(byte);
        return c == 0x7F || c == 0xC2 || c == 0xD8 || c == 0xE2;
    };
    if (std::none_of(dumped.begin(), dumped.end(), mayBeginEscape))
        return dumped;
    std::string text;
    text.reserve(dumped.size());
    auto escape = [&](unsigned code) {
        text += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            text += "0123456789abcdef"[(code >> shift) & 0xF];
    };
    for (std::size_t i = 0; i < dumped.size(); ++i) {
        auto at = [&](std::size_t k) { return k < dumped.size() ? static_cast<unsigned char>(dumped[k]) : 0u; };
        unsigned c = at(i);
        unsigned code = 0;
        std::size_t length = 1;
        if (c == 0x7F) {
            code = c;
        } else if (c == 0xC2 && at(i + 1) >= 0x80 && at(i + 1) <= 0x9F) {
            code = at(i + 1), length = 2;
        } else if (c == 0xD8 && at(i + 1) == 0x9C) {
            code = 0x061C, length = 2;
        } else if (c == 0xE2 && (at(i + 1) == 0x80 || at(i + 1) == 0x81) && at(i + 2) >= 0x80 && at(i + 2) <= 0xBF) {
            unsigned candidate = 0x2000 + ((at(i + 1) & 0x3F) << 6) + (at(i + 2) & 0x3F);
            if (IsEscapedCodePoint(candidate))
                code = candidate, length = 3;
        }
        if (code == 0) {
            text += static_cast<char>(c);
            continue;
        }
        escape(code);
        i += length - 1;
    }
    return text;
}

