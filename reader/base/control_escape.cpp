#include "reader/base/control_escape.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// 0xC2 begins the two-byte form of U+0080 to U+00BF, the C1 controls among them.
constexpr std::array<bool, 256> kNeedsLook = [] {
    std::array<bool, 256> table{};
    for (unsigned c = 0; c < 0x20; ++c)
        table[c] = c != '\t' && c != '\n' && c != '\r';
    table[0x7F] = true;
    table[0xC2] = true;
    return table;
}();

// Whether any of eight bytes may need an escape (by the classic bit tricks for a byte below a
// bound and a byte equal to a value), so that the plain text between line ends is skipped quickly.
bool MayNeedLook(std::uint64_t word)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    auto hasZero = [&](std::uint64_t x) { return ((x - kOnes) & ~x & kHighBits) != 0; };
    bool below0x20 = ((word - kOnes * 0x20) & ~word & kHighBits) != 0;
    return below0x20 || hasZero(word ^ (kOnes * 0x7F)) || hasZero(word ^ (kOnes * 0xC2));
}

char HexDigit(unsigned value)
{
    return "0123456789abcdef"[value & 0xF];
}

}  // namespace

void EscapeControls(std::string_view utf8, std::string& out)
{
    std::size_t runStart = 0;
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        std::uint64_t word;
        while (utf8.size() - at >= sizeof word &&
               (std::memcpy(&word, utf8.data() + at, sizeof word), !MayNeedLook(word)))
            at += sizeof word;
        if (at >= utf8.size())
            break;
        auto byte = static_cast<unsigned char>(utf8[at]);
        if (!kNeedsLook[byte])
            continue;
        if (byte == 0xC2) {
            if (at + 1 >= utf8.size())
                continue;
            auto next = static_cast<unsigned char>(utf8[at + 1]);
            if (next > 0x9F)
                continue;
            out.append(utf8.substr(runStart, at - runStart));
            out += "\\u00";
            out += HexDigit(next >> 4);
            out += HexDigit(next);
            runStart = ++at + 1;
            continue;
        }
        out.append(utf8.substr(runStart, at - runStart));
        out += "\\x";
        out += HexDigit(byte >> 4);
        out += HexDigit(byte);
        runStart = at + 1;
    }
    out.append(utf8.substr(runStart));
}
