/*
 * Reads a text's lines back from a report one call at a time, each into the reader's own buffer,
 * which the next call overwrites.
 */
#include "reader/compare/read_back_lines.h"

#include <string>

ReadLine ReadBackLines(const ParsedReport& report, std::function<std::size_t(std::size_t)> lineOf)
{
    return [&report, lineOf = std::move(lineOf), line = std::string()](std::size_t number) mutable -> std::string_view {
        line.clear();
        const std::size_t at = lineOf(number);
        if (report.lines)
            report.lines->Read(at, at, [&](std::size_t, std::string_view read) { line = read; });
        return line;
    };
}
