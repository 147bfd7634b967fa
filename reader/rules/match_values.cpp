#include "reader/rules/match_values.h"

#include <algorithm>

#include "reader/findings/listed_values.h"
#include "reader/rules/case_fold.h"

void Match::Add(std::string_view name, std::string_view value)
{
    auto named = values_.find(name);
    if (named == values_.end())
        named = values_.emplace(std::string(name), Values{}).first;
    named->second.emplace(CaseFolded(value), std::string(value));
}

void Match::Merge(Match&& other)
{
    for (auto& [name, values] : other.values_)
        values_.try_emplace(name, std::move(values));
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
    std::vector<std::string> listed;
    for (auto value = found->second.begin(); value != found->second.end() && listed.size() < kListedValues; ++value)
        listed.push_back(value->second);
    return JoinedWithCommas(listed, found->second.size());
}

EvidenceLines Match::Lines() const
{
    std::vector<std::size_t> numbers = lines_;
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    EvidenceLines lines;
    for (std::size_t number : numbers)
        lines.push_back({number, {}});
    return lines;
}
