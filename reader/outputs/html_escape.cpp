#include "reader/outputs/html_escape.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "reader/base/control_escape.h"
#include "reader/base/lone_line_end_escape.h"
#include "reader/base/plain_words.h"
#include "reader/codepage/code_page.h"

namespace {

// The entity that stands for a character of HTML's own, or null.
const char* Entity(char c)
{
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    case '\'':
        return "&#39;";
    default:
        return nullptr;
    }
}

// Whether a word of eight bytes may hold one of those characters.
bool MayHoldEntity(std::uint64_t word)
{
    return HasByte(word, '&') || HasByte(word, '<') || HasByte(word, '>') || HasByte(word, '"') ||
           HasByte(word, '\'');
}

// Widens out's characters of HTML's own from from on into their entities, in place, from the end,
// so that no second copy of the text is made.
void WidenEntities(std::string& out, std::size_t from)
{
    std::size_t extra = 0;
    const std::string_view escaped(out);
    for (std::size_t i = from; i < escaped.size();) {
        i = SkipPlainWords(escaped, i, MayHoldEntity);
        for (const std::size_t word = std::min(i + sizeof(std::uint64_t), escaped.size()); i < word; ++i)
            if (const char* entity = Entity(escaped[i]))
                extra += std::strlen(entity) - 1;
    }
    if (extra == 0)
        return;
    std::size_t source = out.size();
    out.resize(out.size() + extra);
    std::size_t target = out.size();
    while (source > from) {
        char c = out[--source];
        const char* entity = Entity(c);
        if (!entity) {
            out[--target] = c;
            continue;
        }
        std::size_t length = std::strlen(entity);
        target -= length;
        std::memcpy(&out[target], entity, length);
    }
}

void AppendEscaped(std::string_view text, std::string& out, LineEnds lineEnds)
{
    const std::size_t from = out.size();
    EscapeControls(text, out, lineEnds);
    WidenEntities(out, from);
}

}  // namespace

void AppendHtmlEscaped(std::string_view text, std::string& out)
{
    AppendEscaped(text, out, LineEnds::kKept);
}

// With every CR and LF escaped there is no line end left for the lone ones' pass below.
void AppendHtmlLineEscaped(std::string_view text, std::string& out)
{
    AppendEscaped(text, out, LineEnds::kEscaped);
}

std::optional<SingleByteTable> HtmlLineTable(unsigned codePage)
{
    return FormedSingleByteTable(codePage, AppendHtmlLineEscaped);
}

std::string HtmlEscaped(std::string_view text, LineEnds lineEnds)
{
    std::string escaped;
    AppendEscaped(text, escaped, lineEnds);
    if (escaped.find_first_of("\r\n") == std::string::npos)
        return escaped;
    // A report line ends only at CR LF: one inside a field or line (a settings file's own line end)
    // is lone, and would start a line of its own on the page.
    std::string out;
    LoneLineEndEscape loneLineEnds;
    loneLineEnds.Append(escaped, out);
    loneLineEnds.Finish(out);
    return out;
}
