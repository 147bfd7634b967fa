#pragma once
#include <compare>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "reader/compare/compare.h"

// The items of a section that each report lists once or a few times (header facts, products,
// write tests, settings files, findings), matched by a key and compared by their values.

struct KeyedEntry {
    std::string item;
    std::optional<std::string> value;
    // A settings file whose text the report holds: its changed lines are listed.
    const ParsedReport* report = nullptr;
    const SettingsFile* file = nullptr;
};

// An item's key and its place among the items of that key, ordered as the key written out with
// " #n" from the second item on ("key", "key #2", ...), the order comparisons are listed in. The
// written-out text alone does not tell items apart: an item's own text may end in " #2" (a product
// "C:\P #2"), and only where the key ends tells it from the second "C:\P".
struct NumberedKey {
    explicit NumberedKey(const std::string& key, std::size_t nth = 1)
        : text(nth == 1 ? key : key + " #" + std::to_string(nth)), keySize(key.size())
    {
    }
    std::string text;
    std::size_t keySize;  // where the key ends in text: what follows is the place, " #n"
    auto operator<=>(const NumberedKey&) const = default;
};

// Items of one section by the key that identifies them in both reports (names without case).
using KeyedEntries = std::map<NumberedKey, KeyedEntry>;

// Entries made one by one: an item whose key is taken already (two settings files whose names the
// code page turned into the same "?") is the key's second, third..., so that no item of the report is
// lost. Items keep report order in both reports, so the nth of a key matches the nth. Each key's
// count is kept, so that many items of one key cost no more than as many of different keys.
class EntryList {
public:
    void Add(const std::string& key, KeyedEntry entry);
    KeyedEntries Take() &&;

private:
    KeyedEntries entries_;
    std::unordered_map<std::string, std::size_t> counts_;
};

// Hands take the changes between two sections' entries: those gone and changed in key order, then
// those added. A settings file whose text changed is changed, with its lines (matched by hash).
void DiffEntries(const std::string& section, const KeyedEntries& before, const KeyedEntries& after, LineHasher hash,
                 const TakeChange& take);

// The entries of the sections made of a few facts, each of one report.
KeyedEntries StatusEntries(const ParsedReport& report);
KeyedEntries HeaderEntries(const ParsedReport& report);
KeyedEntries ProductEntries(const ParsedReport& report);
KeyedEntries WriteTestEntries(const ParsedReport& report);
KeyedEntries VirtualStoreEntries(const ParsedReport& report);
KeyedEntries SettingsFileEntries(const ParsedReport& report);
