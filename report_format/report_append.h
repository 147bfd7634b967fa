#pragma once
#include <string>
#include <string_view>

#include "report_format/report_lines.h"

// How a piece joins the report: the one operation through which every stage writes. An empty
// report takes the text as it is (no blank before it, and no line end when the text is empty too);
// separated puts one blank before the text; lineEnd ends the line after it.
template <class Char>
void AppendToReport(std::basic_string<Char>& report, std::basic_string_view<Char> text, bool separated, bool lineEnd)
{
    if (report.empty())
        report = text;
    else if (separated)
        (report += static_cast<Char>(' ')) += text;
    else
        report += text;
    if (lineEnd && !report.empty())
        report += ReportText<Char>(kLineEnd);
}
