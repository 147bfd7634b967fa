#include "reader/compare/scan_list_diff.h"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <map>
#include <utility>

#include "reader/base/ascii_text.h"
#include "reader/compare/keyed_entries.h"

namespace {

// The scan's items of one report by key (folder and name without case): for each key, its items'
// kinds in report order, as runs of one kind. A scan of millions of lines of few distinct items is
// compared through these runs, never item by item.
struct KindRun {
    std::uint32_t kind;
    std::size_t count;
};
// Folder and name upper-cased and joined, ordered as joined; where the folder ends is part of the
// key, so that a report's "X\Y.DLL in C:\A\" is never taken for "Y.DLL in C:\A\X\".
struct ScanKey {
    std::string text;
    std::size_t folderSize;
    auto operator<=>(const ScanKey&) const = default;
};
using KindRuns = std::map<ScanKey, std::vector<KindRun>>;

template <typename List>
KindRuns RunsByKey(const List& items)
{
    KindRuns runs;
    std::vector<std::vector<KindRun>*> ofKind(items.KindCount());
    for (std::uint32_t kind = 0; kind < items.KindCount(); ++kind) {
        const auto fields = items.Distinct(kind);
        ofKind[kind] = &runs[{AsciiUpper(std::string(fields.back()) + std::string(fields.front())), fields.back().size()}];
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::vector<KindRun>& keyRuns = *ofKind[items.KindAt(i)];
        if (!keyRuns.empty() && keyRuns.back().kind == items.KindAt(i))
            ++keyRuns.back().count;
        else
            keyRuns.push_back({items.KindAt(i), 1});
    }
    std::erase_if(runs, [](const auto& entry) { return entry.second.empty(); });
    return runs;
}

// Libraries or programs compared as DiffEntries compares entries, with the same changes in the same
// order.
template <typename List>
void DiffItems(const std::string& section, const List& before, const List& after, const TakeChange& take)
{
    auto item = [](const List& list, std::uint32_t kind) {
        const auto fields = list.Distinct(kind);
        return std::string(fields.front()) + " in " + std::string(fields.back());
    };
    // A library's version; a program has no value.
    auto value = [](const List& list, std::uint32_t kind) -> std::optional<std::string> {
        const auto fields = list.Distinct(kind);
        if (fields.size() < 3)
            return std::nullopt;
        return std::string(fields[1]);
    };
    const KindRuns oldRuns = RunsByKey(before);
    const KindRuns newRuns = RunsByKey(after);
    std::vector<std::pair<NumberedKey, Change>> gone, added;
    auto each = [](const std::vector<KindRun>& runs, std::size_t from, auto&& visit) {
        std::size_t n = 0;
        for (const KindRun& run : runs)
            for (std::size_t k = 0; k < run.count; ++k)
                if (++n > from)
                    visit(n, run.kind);
    };
    for (const auto& [key, runs] : oldRuns) {
        auto found = newRuns.find(key);
        static const std::vector<KindRun> kNone;
        const std::vector<KindRun>& other = found == newRuns.end() ? kNone : found->second;
        // Both lists' runs side by side: a stretch of the same kind on both sides has no change.
        std::size_t n = 0, a = 0, b = 0, aUsed = 0, bUsed = 0;
        while (a < runs.size() && b < other.size()) {
            const std::size_t stretch = std::min(runs[a].count - aUsed, other[b].count - bUsed);
            const std::uint32_t oldKind = runs[a].kind, newKind = other[b].kind;
            if (value(before, oldKind) != value(after, newKind))
                for (std::size_t k = 1; k <= stretch; ++k)
                    gone.push_back({NumberedKey(key.text, n + k),
                                    {section, "changed", item(before, oldKind), value(before, oldKind),
                                     value(after, newKind)}});
            n += stretch;
            if ((aUsed += stretch) == runs[a].count)
                ++a, aUsed = 0;
            if ((bUsed += stretch) == other[b].count)
                ++b, bUsed = 0;
        }
        const std::size_t common = n;
        each(runs, common, [&](std::size_t nth, std::uint32_t kind) {
            gone.push_back({NumberedKey(key.text, nth),
                            {section, "removed", item(before, kind), value(before, kind), std::nullopt}});
        });
        each(other, common, [&](std::size_t nth, std::uint32_t kind) {
            added.push_back({NumberedKey(key.text, nth),
                             {section, "added", item(after, kind), std::nullopt, value(after, kind)}});
        });
    }
    for (const auto& [key, runs] : newRuns)
        if (!oldRuns.contains(key))
            each(runs, 0, [&](std::size_t nth, std::uint32_t kind) {
                added.push_back({NumberedKey(key.text, nth),
                             {section, "added", item(after, kind), std::nullopt, value(after, kind)}});
            });
    for (auto* list : {&gone, &added}) {
        std::stable_sort(list->begin(), list->end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        for (const auto& [key, change] : *list)
            take(change);
    }
}

}  // namespace

void DiffLibraries(const ParsedReport& before, const ParsedReport& after, const TakeChange& take)
{
    DiffItems("libraries", before.libraries, after.libraries, take);
}

void DiffPrograms(const ParsedReport& before, const ParsedReport& after, const TakeChange& take)
{
    DiffItems("programs", before.programs, after.programs, take);
}
