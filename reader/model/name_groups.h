#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "reader/base/ascii_text.h"
#include "reader/model/scan_items.h"

// Scan items grouped by their name without case (upper-cased), through their distinct items: a scan
// of millions of lines of few distinct items is grouped at the cost of the distinct ones, and a walk
// over the lines finds each line's group and value by its kind, with no list of lines kept per group.
struct NameGroups {
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    struct Group {
        std::string name;
        std::size_t copies = 0;    // its lines
        std::uint32_t values = 0;  // the distinct values among them (a library's versions)
    };
    std::vector<Group> groups;               // in order of name; only names that have lines
    std::vector<std::uint32_t> groupOfKind;  // kNone: a kind that no line has (lines given back)
    std::vector<std::uint32_t> valueOfKind;  // which of its group's values the kind has, from 0
};

// From whether each kind has lines, its name (already upper-cased) and its value; without the copies.
NameGroups GroupByName(const std::vector<bool>& hasLines, const std::function<std::string(std::uint32_t)>& name,
                       const std::function<std::string(std::uint32_t)>& value);

// A list's items by their first text (the name); value: what copies of one name are told apart by.
template <typename Item, std::size_t N>
NameGroups GroupByName(const ScanItems<Item, N>& items,
                       const std::function<std::string(const typename ScanItems<Item, N>::Fields&)>& value)
{
    // A kind may have no line left: the parse gives back the lines of a scan that does not fit.
    std::vector<std::size_t> linesOfKind(items.KindCount());
    for (std::size_t i = 0; i < items.size(); ++i)
        ++linesOfKind[items.KindAt(i)];
    std::vector<bool> hasLines(items.KindCount());
    for (std::size_t kind = 0; kind < linesOfKind.size(); ++kind)
        hasLines[kind] = linesOfKind[kind] != 0;
    NameGroups names = GroupByName(
        hasLines, [&](std::uint32_t kind) { return AsciiUpper(items.Distinct(kind)[0]); },
        [&](std::uint32_t kind) { return value(items.Distinct(kind)); });
    for (std::size_t kind = 0; kind < linesOfKind.size(); ++kind)
        if (linesOfKind[kind] != 0)
            names.groups[names.groupOfKind[kind]].copies += linesOfKind[kind];
    return names;
}
