/*
 * Case-folds UTF-8 text so that names can be compared without regard to case. ASCII letters are
 * lowered directly; other characters are decoded, looked up in a table sorted by code point and
 * encoded again. Bytes that do not form a well-formed character are copied unchanged, so folding
 * never fails.
 */
#include "reader/rules/case_fold.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

#include "reader/parse/report_code_page.h"

namespace {

struct Folding {
    char32_t from;
    char32_t to;
};

// In order of from: CaseFolding.txt lists its code points in order.
constexpr Folding kFoldings[] = {
#include "case_fold_table.inc"
};

// The well-formed UTF-8 character at text[at] and its length in bytes, or 0 when there is none.
std::pair<char32_t, std::size_t> CharacterAt(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    // The lead byte fixes the length. C0 and C1 could only start overlong forms, and F5 to FF
    // would go beyond U+10FFFF, so they give size 0, as a stray continuation byte does.
    const std::size_t size = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                                                       : lead >= 0xF0 && lead <= 0xF4   ? 4
                                                                                                        : 0;
    if (size == 0 || at + size > text.size())
        return {0, 0};
    // The lead keeps its low 7 minus size bits: 5 for two bytes (0x1F), 4 for three, 3 for four.
    // For example, C3 A9 gives 0x03, then 0x03 << 6 | 0x29 = 0xE9.
    char32_t c = size == 1 ? lead : lead & (0x7F >> size);
    for (std::size_t i = 1; i < size; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return {0, 0};
        c = c << 6 | (byte(i) & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode are no characters.
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // For example, E0 80 80 decodes to 0, below the 0x800 that a three-byte form needs, and is
    // refused.
    if (c < kSmallest[size] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return {0, 0};
    return {c, size};
}

void AppendUtf8(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

char32_t CaseFoldedChar(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
    // Binary search over kFoldings, which needs the table sorted by from; a code point not in it
    // folds to itself.
    const auto found = std::lower_bound(std::begin(kFoldings), std::end(kFoldings), c,
                                        [](const Folding& folding, char32_t code) { return folding.from < code; });
    return found != std::end(kFoldings) && found->from == c ? found->to : c;
}

void AppendCaseFolded(std::string_view utf8, std::string& out)
{
    for (std::size_t at = 0; at < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (byte < 0x80) {  // most names: no table to look into
            out += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
            ++at;
            continue;
        }
        const auto [c, size] = CharacterAt(utf8, at);
        if (size == 0) {
            // A malformed byte is copied as it is, and the next byte is tried on its own.
            out += utf8[at++];
            continue;
        }
        AppendUtf8(CaseFoldedChar(c), out);
        at += size;
    }
}

std::string CaseFolded(std::string_view utf8)
{
    std::string folded;
    folded.reserve(utf8.size());
    AppendCaseFolded(utf8, folded);
    return folded;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    // The ASCII path compares byte by byte without making copies, since ASCII folding keeps the
    // length.
    if (IsAscii(a) && IsAscii(b))
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return CaseFoldedChar(static_cast<unsigned char>(x)) == CaseFoldedChar(static_cast<unsigned char>(y));
               });
    return CaseFolded(a) == CaseFolded(b);
}
