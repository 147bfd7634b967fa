#include "sysinfo/path_fields.h"

namespace {

// Position (from 1) of the first occurrence of sought that starts at or after from, or 0.
std::size_t Find(std::wstring_view text, std::wstring_view sought, std::size_t from)
{
    if (text.empty() || sought.empty() || from == 0 || from > text.size())
        return 0;
    std::size_t index = text.find(sought, from - 1);
    return index == std::wstring_view::npos ? 0 : index + 1;
}

// The units from position first (from 1) up to, not including, position end; end 0 means to the
// end of the text. Empty when first lies beyond the text.
std::wstring Between(std::wstring_view text, std::size_t first, std::size_t end)
{
    if (first > text.size())
        return {};
    std::size_t count = end == 0 ? std::wstring_view::npos : end - first;
    return std::wstring(text.substr(first - 1, count));
}

}  // namespace

std::size_t CountChar(std::wstring_view text, wchar_t c, std::size_t start)
{
    if (start == 0) {
        start = Find(text, std::wstring_view(&c, 1), 1);
        if (start == 0)
            return 0;
    }
    std::size_t count = 1;
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] == c)
            ++count;
    }
    return count;
}

std::size_t CountSubstring(std::wstring_view text, std::wstring_view sought, std::size_t start)
{
    if (sought.size() == 1)
        return CountChar(text, sought[0], start);
    if (start == 0)
        start = Find(text, sought, 1);
    std::size_t count = 0;
    for (std::size_t position = start; position != 0; position = Find(text, sought, position + 1))
        ++count;
    return count;
}

std::size_t CountTokens(std::wstring_view text, std::wstring_view separator, std::size_t start)
{
    return (text.empty() ? 0 : 1) + CountSubstring(text, separator, start);
}

std::wstring GetToken(std::wstring_view text, std::size_t n, std::wstring_view separator,
                      std::wstring_view defaultText)
{
    std::size_t position = Find(text, separator, 1);
    if (position == 0)
        return std::wstring(n == 1 ? text : defaultText);
    if (n == 1)
        return position == 1 ? std::wstring(defaultText) : Between(text, 1, position);
    if (CountTokens(text, separator, position) < n)
        return std::wstring(defaultText);

    std::size_t field = 1;
    std::size_t fieldStart = 0;
    while (field < n && position != 0) {
        ++field;
        fieldStart = position + separator.size();
        position = Find(text, separator, fieldStart);
    }
    // A separator that overlaps itself is counted more often than it splits: the walk can end
    // short of field n.
    if (field != n)
        return std::wstring(defaultText);
    return Between(text, fieldStart, position);
}

std::wstring JoinFirstTokens(std::wstring_view text, std::size_t count, std::wstring_view separator)
{
    if (count == 0)
        return {};
    std::size_t position = Find(text, separator, 1);
    if (position == 0)
        return std::wstring(text);
    std::wstring result = Between(text, 1, position);
    for (std::size_t field = 1; field < count && position != 0; ++field) {
        std::size_t fieldStart = position + separator.size();
        position = Find(text, separator, fieldStart);
        result.append(separator);
        result += Between(text, fieldStart, position);
    }
    return result;
}
