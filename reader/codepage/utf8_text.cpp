/*
 * Walks the bytes one character at a time, checking each multi-byte sequence's lead byte,
 * second-byte range and continuation bytes, and fails at the first malformed or cut-off sequence.
 */
#include "reader/codepage/utf8_text.h"

bool IsMultiByteUtf8(std::string_view bytes)
{
    bool multiByte = false;
    for (std::size_t at = 0; at < bytes.size();) {
        auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
        unsigned char lead = byte(at);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        // Leads 0x80 to 0xC1 (continuation bytes and overlong two-byte leads) and 0xF5 to 0xFF get
        // length 0 and fail.
        std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4                                     ? 4
                                                                                                : 0;
        // A sequence cut off by the end of bytes fails, so a piece split mid-character is not
        // UTF-8 here.
        if (length == 0 || at + length > bytes.size())
            return false;
        // The second byte's range rules out overlong forms, surrogates and what lies above U+10FFFF.
        unsigned char second = byte(at + 1);
        unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        if (second < low || second > high)
            return false;
        for (std::size_t i = 2; i < length; ++i)
            if ((byte(at + i) & 0xC0) != 0x80)
                return false;
        multiByte = true;
        at += length;
    }
    // Empty or all-ASCII bytes give false.
    return multiByte;
}
