#include "reader/model/name_groups.h"

#include <map>
#include <unordered_map>

NameGroups GroupByName(const std::vector<bool>& hasLines, const std::function<std::string(std::uint32_t)>& name,
                       const std::function<std::string(std::uint32_t)>& value)
{
    const auto kinds = static_cast<std::uint32_t>(hasLines.size());
    NameGroups names;
    names.groupOfKind.assign(kinds, NameGroups::kNone);
    // Each name numbered in order of its first kind, then the groups made in order of name.
    std::vector<std::uint32_t> groupOfNumber;
    {
        std::map<std::string, std::uint32_t> numberOfName;
        for (std::uint32_t kind = 0; kind < kinds; ++kind)
            if (hasLines[kind])
                names.groupOfKind[kind] =
                    numberOfName.try_emplace(name(kind), static_cast<std::uint32_t>(numberOfName.size())).first->second;
        groupOfNumber.resize(numberOfName.size());
        names.groups.reserve(numberOfName.size());
        for (const auto& [groupName, number] : numberOfName) {
            groupOfNumber[number] = static_cast<std::uint32_t>(names.groups.size());
            names.groups.push_back({groupName});
        }
    }
    // The kinds put in order of group (a counting sort), so that each group's values are told apart
    // by a table of its own, given back before the next group's.
    std::vector<std::uint32_t> groupStart(names.groups.size() + 1);
    for (std::uint32_t& group : names.groupOfKind)
        if (group != NameGroups::kNone)
            ++groupStart[(group = groupOfNumber[group]) + 1];
    for (std::size_t group = 0; group < names.groups.size(); ++group)
        groupStart[group + 1] += groupStart[group];
    std::vector<std::uint32_t> kindsByGroup(groupStart.back());
    {
        std::vector<std::uint32_t> next(groupStart.begin(), groupStart.end() - 1);
        for (std::uint32_t kind = 0; kind < kinds; ++kind)
            if (names.groupOfKind[kind] != NameGroups::kNone)
                kindsByGroup[next[names.groupOfKind[kind]]++] = kind;
    }
    names.valueOfKind.assign(kinds, 0);
    for (std::size_t group = 0; group < names.groups.size(); ++group) {
        std::unordered_map<std::string, std::uint32_t> values;
        for (std::uint32_t at = groupStart[group]; at < groupStart[group + 1]; ++at) {
            const std::uint32_t kind = kindsByGroup[at];
            names.valueOfKind[kind] =
                values.try_emplace(value(kind), static_cast<std::uint32_t>(values.size())).first->second;
        }
        names.groups[group].values = static_cast<std::uint32_t>(values.size());
    }
    return names;
}
