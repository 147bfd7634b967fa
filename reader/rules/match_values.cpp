#include "reader/rules/match_values.h"

#include <algorithm>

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

std::string Match::Value(const std::string& name) const
{
    auto found = values_.find(name);
    std::string joined;
    if (found != values_.end())
        for (const std::string& value : found->second)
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
