/*
 * Builds, for each small section, a map from a numbered key to the item's text and value, and
 * compares two such maps. EntryList numbers a repeated key in arrival order, so DiffEntries pairs
 * the nth item of a key in one report with the nth in the other. A settings file's text is
 * compared only where both reports read that file.
 */
#include "reader/compare/keyed_entries.h"

#include "reader/base/ascii_text.h"
#include "reader/compare/settings_text_diff.h"
#include "reader/model/header_fields.h"

void EntryList::Add(const std::string& key, KeyedEntry entry)
{
    // Counting starts at 1, so the first item keeps the bare key and the second becomes "key #2";
    // NumberedKey also keeps where the key ends, so no two places collide.
    std::size_t nth = ++counts_[key];
    entries_.try_emplace(NumberedKey(key, nth), std::move(entry));
}

KeyedEntries EntryList::Take() &&
{
    return std::move(entries_);
}

void DiffEntries(const std::string& section, const KeyedEntries& before, const KeyedEntries& after, LineHasher hash,
                 const TakeChange& take)
{
    for (const auto& [key, entry] : before) {
        auto found = after.find(key);
        if (found == after.end()) {
            take({section, "removed", entry.item, entry.value, std::nullopt});
            continue;
        }
        const KeyedEntry& now = found->second;
        // If only one side read the file, "read" against "not read" already marks the change, and
        // no lines are attached.
        const bool bothTexts = entry.file && now.file;
        const bool textChanged =
            bothTexts && !SameSettingsText({*entry.report, *entry.file}, {*now.report, *now.file});
        // A file with the same value but different text is still changed; its lines are read back
        // only in that case.
        if (now.value != entry.value || textChanged)
            take({section, "changed", entry.item, entry.value, now.value,
                  textChanged ? SettingsLinesChanged({*entry.report, *entry.file}, {*now.report, *now.file}, hash)
                              : ChangedLines{}});
    }
    // A second pass after all removals and changes lists the additions, again in key order.
    for (const auto& [key, entry] : after)
        if (!before.contains(key))
            take({section, "added", entry.item, std::nullopt, entry.value});
}

KeyedEntries StatusEntries(const ParsedReport& report)
{
    KeyedEntries entries;
    // Every report yields exactly one status entry, so this section can only ever show "changed".
    entries.try_emplace(NumberedKey("status"), KeyedEntry{"status", StatusName(report.status)});
    return entries;
}

KeyedEntries HeaderEntries(const ParsedReport& report)
{
    EntryList entries;
    if (!report.header)
        return std::move(entries).Take();
    for (const HeaderFieldSpec& field : kHeaderFields) {
        // The date of the run differs between any two reports and says nothing about the machine.
        if (field.member == &ReportHeader::performedOn)
            continue;
        const std::string name(field.name);
        entries.Add(name, {name, HeaderFieldText(*report.header, field)});
    }
    return std::move(entries).Take();
}

KeyedEntries ProductEntries(const ParsedReport& report)
{
    EntryList entries;
    if (!report.products)
        return std::move(entries).Take();
    for (const Product& product : report.products->products)
        entries.Add(AsciiUpper(product.path), {product.path, product.version});
    return std::move(entries).Take();
}

KeyedEntries WriteTestEntries(const ParsedReport& report)
{
    EntryList entries;
    for (const DataFolder& folder : report.dataFolders) {
        const std::string verdict = WriteTestOutcomeName(folder);
        // The folder path is part of the value, so the same label with a new path shows as
        // changed.
        entries.Add(folder.folder.label, {folder.folder.label, verdict + " (" + folder.folder.folder + ")"});
    }
    return std::move(entries).Take();
}

KeyedEntries VirtualStoreEntries(const ParsedReport& report)
{
    // A report without an outcome gives no entry, so an outcome present on one side only is added
    // or removed.
    if (!report.virtualStore)
        return {};
    const VirtualStoreOutcome& outcome = *report.virtualStore;
    std::string value = VirtualStoreKindName(outcome.kind);
    if (outcome.line)
        value += " " + outcome.path;
    KeyedEntries entries;
    entries.try_emplace(NumberedKey("virtualstore"), KeyedEntry{"VirtualStore copy", value});
    return entries;
}

KeyedEntries SettingsFileEntries(const ParsedReport& report)
{
    EntryList entries;
    for (const SettingsFile& file : report.settingsFiles)
        entries.Add(file.name,
                    {file.name, file.read ? "read" : "not read", &report, file.read ? &file : nullptr});
    return std::move(entries).Take();
}
