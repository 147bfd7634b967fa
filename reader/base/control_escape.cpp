/*
 * Rewrites UTF-8 text for showing. Rewrite skips eight-byte words that hold nothing to look at,
 * decodes each other character with Utf8CharAt, and copies unchanged runs with one append each,
 * handing every character that must change to a callback. EscapeControls passes a callback that
 * escapes controls and replaces ill-formed bytes; AppendValidUtf8 passes one that only replaces
 * them.
 */
#include "reader/base/control_escape.h"
#include "reader/base/plain_words.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Whether any of eight bytes may need a look: a control, DEL or any byte of a longer UTF-8 character.
bool MayNeedLook(std::uint64_t word)
{
    return HasByteBelow(word, 0x20) || HasByte(word, 0x7F) || HasNonAscii(word);
}

char HexDigit(unsigned value)
{
    return "0123456789abcdef"[value & 0xF];
}

bool IsShownAsEscape(unsigned char ascii, LineEnds lineEnds)
{
    if (ascii == '\n' || ascii == '\r')
        return lineEnds == LineEnds::kEscaped;
    return (ascii < 0x20 && ascii != '\t') || ascii == 0x7F;
}

// Walks text, copying runs that stay as they are and handing each character that does not to
// replace, which appends what stands for it.
template <typename Replace>
void Rewrite(std::string_view text, std::string& out, LineEnds lineEnds, bool escape, Replace replace)
{
    std::size_t runStart = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        at = SkipPlainWords(text, at, MayNeedLook);
        if (at >= text.size())
            break;
        Utf8Char c = Utf8CharAt(text.substr(at));
        bool shownAsEscape = c.code < 0x80 ? IsShownAsEscape(static_cast<unsigned char>(c.code), lineEnds)
                                           : IsEscapedCodePoint(c.code);
        // With escape false, only ill-formed input changes. A kept character stays in the pending
        // run, which is copied later in one append.
        bool kept = c.valid && !(escape && shownAsEscape);
        if (kept) {
            at += c.length;
            continue;
        }
        out.append(text.substr(runStart, at - runStart));
        replace(c, out);
        at += c.length;
        runStart = at;
    }
    // Copies the run after the last changed character; for text that needs no change, this is the
    // whole text.
    out.append(text.substr(runStart));
}

void AppendEscapeOrReplacement(const Utf8Char& c, std::string& out)
{
    if (!c.valid) {
        out += kReplacement;
    } else if (c.code < 0x80) {
        out += "\\x";
        out += HexDigit(c.code >> 4);
        out += HexDigit(c.code);
    } else {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            out += HexDigit(c.code >> shift);
    }
}

}  // namespace

Utf8Char Utf8CharAt(std::string_view text)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    if (lead < 0x80)
        return {1, true, lead};
    std::size_t trailing = 0;
    char32_t code = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailing = 1;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trailing = 2;
        code = lead & 0x0Fu;
        low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong form
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trailing = 3;
        code = lead & 0x07u;
        low = lead == 0xF0 ? 0x90 : 0x80;   // no overlong form
        high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    } else {
        return {1, false, 0};
    }
    std::size_t length = 1;
    for (; length <= trailing; ++length) {
        // On a bad byte, the length counted so far is the maximal ill-formed part. E2 28 gives
        // length 1, and the 28 is then decoded on its own; E2 82 at the end of text gives length
        // 2.
        if (length >= text.size() || byte(length) < low || byte(length) > high)
            return {length, false, 0};
        code = (code << 6) | (byte(length) & 0x3Fu);
        // Only the first trailing byte has narrowed bounds; the later ones take the full 80 to BF
        // range.
        low = 0x80;
        high = 0xBF;
    }
    return {length, true, code};
}

bool IsEscapedCodePoint(char32_t code)
{
    return (code >= 0x80 && code <= 0x9F) || code == 0x061C || code == 0x200E || code == 0x200F ||
           (code >= 0x2028 && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

void EscapeControls(std::string_view utf8, std::string& out, LineEnds lineEnds)
{
    Rewrite(utf8, out, lineEnds, true, AppendEscapeOrReplacement);
}

std::string ShownText(std::string_view text)
{
    std::string shown;
    EscapeControls(text, shown, LineEnds::kEscaped);
    return shown;
}

void AppendValidUtf8(std::string_view text, std::string& out)
{
    // Every ill-formed piece becomes U+FFFD, and controls pass through unchanged because escape is
    // false.
    Rewrite(text, out, LineEnds::kKept, false, [](const Utf8Char&, std::string& to) { to += kReplacement; });
}

void ShowControls(std::string_view utf8, std::string& out)
{
    // Relies on the kKept default, so CR and LF stay as they are.
    EscapeControls(utf8, out);
}
