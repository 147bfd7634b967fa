#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "reader/findings/findings.h"

// A finding's evidence grouped by a key taken from each line's text (an error line's message, a
// library's name) as the lines come in report order: outputs show each group's first line with its
// count and fold the others. At most kMostShownLines groups: a line of any other key is folded
// with no group, so that a report of a million different lines holds no more keys than one of a
// few, and the line numbers stay runs.

class KeyedEvidence {
public:
    void Add(std::size_t number, std::string_view key);
    std::size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    // Gives the finding the lines and their groups; what a group's lines share is groupedBy.
    void MoveInto(Finding& finding, std::string groupedBy);

private:
    EvidenceLines lines_;
    std::vector<EvidenceGroup> groups_;
    std::map<std::string, std::size_t, std::less<>> groupOfKey_;
};
