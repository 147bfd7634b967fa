#pragma once
#include <string_view>

// Text without the blanks (spaces and tabs) around it, as support writes ranges and Windows reads
// INI lines.
inline std::string_view Trimmed(std::string_view text)
{
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}
