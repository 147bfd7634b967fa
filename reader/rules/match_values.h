#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reader/findings/evidence_lines.h"
#include "reader/model/report_model.h"

// What a condition matched: the values of its placeholders (each value once) and the report lines
// that show it.
class Match {
public:
    void Add(std::string_view name, std::string_view value);
    // A line that shows it, by its number: like a built-in finding's, its text is quoted from the
    // report only where an output shows it (a rule may match an item listed on millions of lines).
    void Add(std::size_t number) { lines_.push_back(number); }
    void Add(const ReportLine& line) { Add(line.number); }

    // Takes the other's lines, and the values of placeholders this match has none for yet.
    void Merge(Match&& other);

    // The values joined as a built-in finding's message joins them (the first ten, then how many
    // more), in the order of their texts in any case.
    std::string Value(const std::string& name) const;
    // Each line once, in report order.
    EvidenceLines Lines() const;

private:
    // Each distinct value by its folded text, then its own: ordered as it is shown, and found in
    // logarithmic time however many a wildcard matches.
    using Values = std::set<std::pair<std::string, std::string>, std::less<>>;
    std::map<std::string, Values, std::less<>> values_;
    std::vector<std::size_t> lines_;
};
