#include "reader/outputs/json_string.h"

#include <cstdint>
#include <cstring>

#include "reader/base/control_escape.h"
#include "reader/base/plain_ascii.h"
#include "reader/codepage/code_page.h"

namespace {

// Besides controls, DEL and what is beyond ASCII, the bytes a JSON string cannot hold as they are.
constexpr unsigned char kJsonEscaped[] = {'"', '\\'};

void AppendUnicodeEscape(char32_t code, std::string& out)
{
    char escape[6] = {'\\', 'u'};
    for (int i = 0; i < 4; ++i)
        escape[2 + i] = "0123456789abcdef"[(code >> (12 - 4 * i)) & 0xF];
    out.append(escape, sizeof escape);
}

// The escape of an ASCII byte, or nothing when it stands as it is.
std::string_view ShortEscape(unsigned char c)
{
    switch (c) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '\b':
        return "\\b";
    case '\f':
        return "\\f";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        return {};
    }
}

}  // namespace

void AppendJsonStringBody(std::string_view text, std::string& out)
{
    std::size_t runStart = 0;
    std::size_t at = 0;
    auto flushRun = [&] { out.append(text.data() + runStart, at - runStart); };
    while (at < text.size()) {
        at = EndOfPlainAscii(text, at, kJsonEscaped);
        if (at >= text.size())
            break;
        unsigned char byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            bool plain = byte >= 0x20 && byte != '"' && byte != '\\' && byte != 0x7F;
            if (!plain) {
                flushRun();
                std::string_view escape = ShortEscape(byte);
                if (escape.empty())
                    AppendUnicodeEscape(byte, out);
                else
                    out.append(escape);
                runStart = at + 1;
            }
            ++at;
            continue;
        }
        // Most characters beyond ASCII take two bytes, and of those only U+0080 to U+009F and U+061C
        // are escaped: the others stand as they are, without decoding them.
        if (byte >= 0xC2 && byte <= 0xDF && at + 1 < text.size()) {
            unsigned char next = static_cast<unsigned char>(text[at + 1]);
            if ((next & 0xC0) == 0x80 && !(byte == 0xC2 && next < 0xA0) && byte != 0xD8) {
                at += 2;
                continue;
            }
        }
        Utf8Char c = Utf8CharAt(text.substr(at));
        if (!c.valid || IsEscapedCodePoint(c.code)) {
            flushRun();
            if (c.valid)
                AppendUnicodeEscape(c.code, out);
            else
                out.append("\xEF\xBF\xBD");  // U+FFFD
            runStart = at + c.length;
        }
        at += c.length;
    }
    flushRun();
}

std::optional<SingleByteTable> JsonStringTable(unsigned codePage)
{
    return FormedSingleByteTable(codePage, AppendJsonStringBody);
}
