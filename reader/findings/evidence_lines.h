#pragma once
#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "reader/base/index_iterator.h"
#include "reader/model/report_model.h"
#include "reader/model/scan_items.h"

// A finding's evidence lines: their numbers as runs (one library in a million places is a few
// runs), and texts only for the lines quoted so far. A line's text is the report's own; outputs that
// show a line that was not quoted read it back from the report (ReportLineSource).
class EvidenceLines {
public:
    EvidenceLines() = default;
    EvidenceLines(std::initializer_list<ReportLine> lines);
    EvidenceLines(const std::vector<ReportLine>& lines);

    void push_back(const ReportLine& line);
    std::size_t size() const { return numbers_.size(); }
    bool empty() const { return numbers_.empty(); }
    std::size_t NumberAt(std::size_t index) const { return numbers_[index]; }
    // Calls visit(index, number) for every line in order, without a search for each.
    template <typename Visit>
    void ForEachNumber(Visit&& visit) const
    {
        numbers_.ForEach(visit);
    }
    // The line's text, or nullptr when it was not quoted.
    const std::string* TextAt(std::size_t index) const;
    void SetText(std::size_t index, std::string text);
    // The line with its text ("" when not quoted).
    ReportLine operator[](std::size_t index) const;
    ReportLine front() const { return (*this)[0]; }
    ReportLine back() const { return (*this)[size() - 1]; }
    std::vector<ReportLine> Lines() const;

    using Iterator = IndexIterator<EvidenceLines, ReportLine>;
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

    bool operator==(const EvidenceLines& other) const { return Lines() == other.Lines(); }
    bool operator==(const std::vector<ReportLine>& other) const { return Lines() == other; }

private:
    NumberRuns numbers_;
    std::map<std::size_t, std::string> texts_;  // by index
};
