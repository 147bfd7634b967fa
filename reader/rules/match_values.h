#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reader/model/report_model.h"

// What a condition matched: the values of its placeholders (each value once) and the report lines
// that show it.
class Match {
public:
    void Add(std::string_view name, std::string_view value);
    void Add(const ReportLine& line) { lines_.push_back(line); }

    // Takes the other's lines, and the values of placeholders this match has none for yet.
    void Merge(Match&& other);

    // The values joined as a built-in finding's message joins them (the first ten, then how many
    // more), in the order of their texts in any case.
    std::string Value(const std::string& name) const;
    // Each line once, in report order.
    std::vector<ReportLine> Lines() const;

private:
    // Each distinct value by its folded text, then its own: ordered as it is shown, and found in
    // logarithmic time however many a wildcard matches.
    using Values = std::set<std::pair<std::string, std::string>, std::less<>>;
    std::map<std::string, Values, std::less<>> values_;
    std::vector<ReportLine> lines_;
};
