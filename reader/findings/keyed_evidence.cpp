/*
 * Gathers evidence line numbers in report order and groups them by key, with at most
 * kMostShownLines groups; MoveInto hands lines and groups to a finding.
 */
#include "reader/findings/keyed_evidence.h"

void KeyedEvidence::Add(std::size_t number, std::string_view key)
{
    auto group = groupOfKey_.find(key);
    if (group == groupOfKey_.end() && groups_.size() < kMostShownLines) {
        group = groupOfKey_.emplace(std::string(key), groups_.size()).first;
        groups_.push_back({lines_.size(), 0});
    }
    // A new key that arrives after the cap leaves group at end, so its line is kept but counted in
    // no group.
    if (group != groupOfKey_.end())
        ++groups_[group->second].count;
    lines_.push_back({number, {}});
}

void KeyedEvidence::MoveInto(Finding& finding, std::string groupedBy)
{
    finding.lines = std::move(lines_);
    finding.groups = std::move(groups_);
    finding.groupedBy = std::move(groupedBy);
    groupOfKey_.clear();
}
