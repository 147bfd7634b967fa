#include "reader/outputs/html_escape.h"

#include <cstring>

#include "reader/base/control_escape.h"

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

}  // namespace

void AppendHtmlEscaped(std::string_view text, std::string& out)
{
    // The controls are escaped straight into out; the entities then widen that part in place, from
    // its end, so that no second copy of the text is made.
    const std::size_t from = out.size();
    EscapeControls(text, out);
    std::size_t extra = 0;
    for (std::size_t i = from; i < out.size(); ++i)
        if (const char* entity = Entity(out[i]))
            extra += std::strlen(entity) - 1;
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

std::string HtmlEscaped(std::string_view text)
{
    std::string out;
    AppendHtmlEscaped(text, out);
    return out;
}
