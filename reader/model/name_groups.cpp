#include "reader/model/name_groups.h"

#include <map>
#include <unordered_map>

NameGroups GroupByName(const std::vector<std::size_t>& copies, const std::function<std::string(std::uint32_t)>& name,
                       const std::function<std::string(std::uint32_t)>& value)
{
    const auto kinds = static_cast<std::uint32_t>(copies.size());
    std::map<std::string, std::vector<std::uint32_t>> kindsOfName;
    for (std::uint32_t kind = 0; kind < kinds; ++kind)
        if (copies[kind])
            kindsOfName[name(kind)].push_back(kind);
    NameGroups names;
    names.groupOfKind.assign(kinds, NameGroups::kNone);
    names.valueOfKind.assign(kinds, 0);
    names.groups.reserve(kindsOfName.size());
    for (auto& [groupName, groupKinds] : kindsOfName) {
        const auto group = static_cast<std::uint32_t>(names.groups.size());
        NameGroups::Group& added = names.groups.emplace_back(NameGroups::Group{groupName});
        std::unordered_map<std::string, std::uint32_t> values;
        for (std::uint32_t kind : groupKinds) {
            added.copies += copies[kind];
            names.groupOfKind[kind] = group;
            names.valueOfKind[kind] = values.try_emplace(value(kind), static_cast<std::uint32_t>(values.size())).first->second;
        }
        added.values = static_cast<std::uint32_t>(values.size());
    }
    return names;
}
