#pragma once
#include <map>
#include <string>
#include <vector>

#include "reader/model/report_model.h"

// What a condition matched: the values of its placeholders (each value once) and the report lines
// that show it.
class Match {
public:
    void Add(const std::string& name, const std::string& value);
    void Add(const ReportLine& line) { lines_.push_back(line); }

    // Takes the other's lines, and the values of placeholders this match has none for yet.
    void Merge(const Match& other);

    // The values joined by ", ", in the order of their texts in any case.
    std::string Value(const std::string& name) const;
    // Each line once, in report order.
    std::vector<ReportLine> Lines() const;

private:
    std::map<std::string, std::vector<std::string>> values_;
    std::vector<ReportLine> lines_;
};
