#include "reader/rules/match_values.h"

#include <algorithm>

#include "reader/base/ascii_text.h"

void Match::Add(const std::string& name, const std::string& value)
{
    std::vector<std::string>& values = values_[name];
    if (std::find(values.begin(), values.end(), value) == values.end())
        values.push_back(value);
}

void Match::Merge(const Match& other)
{
    for (const auto& [name, values] : other.values_)
        values_.try_emplace(name, values);
    lines_.insert(lines_.end(), other.lines_.begin(), other.lines_.end());
}

// In the order of the values, not of the report: a report that lists the same libraries in another
// order (the file system's, which may change between two runs) gives the same message, so that a
// comparison of two reports sees no change where there is none.
std::string Match::Value(const std::string& name) const
{
    auto found = values_.find(name);
    if (found == values_.end())
        return "";
    std::vector<std::string> values = found->second;
    std::sort(values.begin(), values.end(), [](const std::string& a, const std::string& b) {
        const std::string upperA = AsciiUpper(a), upperB = AsciiUpper(b);
        return upperA != upperB ? upperA < upperB : a < b;
    });
    std::string joined;
    for (const std::string& value : values)
        joined += (joined.empty() ? "" : ", ") + value;
    return joined;
}

std::vector<ReportLine> Match::Lines() const
{
    std::vector<ReportLine> lines = lines_;
    std::stable_sort(lines.begin(), lines.end(),
                     [](const ReportLine& a, const ReportLine& b) { return a.number < b.number; });
    lines.erase(std::unique(lines.begin(), lines.end(),
                            [](const ReportLine& a, const ReportLine& b) { return a.number == b.number; }),
                lines.end());
    return lines;
}
