#include "reader/outputs/html_escape.h"

#include "reader/base/control_escape.h"

std::string HtmlEscaped(std::string_view text)
{
    std::string visible;
    EscapeControls(text, visible);
    std::string out;
    out.reserve(visible.size() + visible.size() / 8);
    for (char c : visible) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}
