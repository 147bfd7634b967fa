#include "reader/compare/compare.h"

#include <cstdint>
#include <algorithm>
#include <compare>
#include <map>
#include <unordered_map>
#include <string_view>

#include "reader/base/ascii_text.h"
#include "reader/compare/line_hash.h"
#include "reader/compare/report_sections.h"
#include "reader/compare/side_by_side_lines.h"
#include "reader/model/header_fields.h"

namespace {

struct Entry {
    std::string item;
    std::optional<std::string> value;
    // A settings file whose text the report holds: its changed lines are listed.
    const ParsedReport* report = nullptr;
    const SettingsFile* file = nullptr;
};

// A settings file's text read back line by line (numbers in the text, from 1): one line at a time,
// into the reader's own buffer (two readers may read one report); converted, or as how reads it.
ReadLine TextLines(const Entry& entry, ReadLinesOf how = &ReportLineSource::Read)
{
    return [&entry, how, text = std::string()](std::size_t number) mutable -> std::string_view {
        text.clear();
        const std::size_t line = entry.file->firstTextLine + number - 1;
        if (entry.report->lines)
            (entry.report->lines.get()->*how)(line, line, [&](std::size_t, std::string_view read) { text = read; });
        return text;
    };
}

// Two texts of as many lines are read back side by side, up to the first pair of lines that differ,
// each pair in pieces (a line may be as long as the report): nothing about a text is kept from the
// parse but where it is. Two texts of one code page are compared by their bytes; but the code page
// may read different bytes alike (all that it leaves undefined becomes U+FFFD), so from the first
// pair whose bytes differ on, pairs are compared converted (reading that pair again once).
bool SameText(const Entry& a, const Entry& b)
{
    if (a.file->textLines != b.file->textLines)
        return false;
    // One file of one report against itself (a report compared with itself): the same text. Files
    // of one report are never compared otherwise (their keys match only themselves).
    if (a.report == b.report && a.file == b.file)
        return true;
    if (!a.report->lines || !b.report->lines)
        return a.report->lines == b.report->lines;
    bool byBytes = a.report->codePage == b.report->codePage;
    for (std::size_t number = 0; number < a.file->textLines; ++number) {
        const std::size_t lineOfA = a.file->firstTextLine + number;
        const std::size_t lineOfB = b.file->firstTextLine + number;
        if (byBytes && SameLine(*a.report->lines, lineOfA, *b.report->lines, lineOfB, false))
            continue;
        byBytes = false;
        if (!SameLine(*a.report->lines, lineOfA, *b.report->lines, lineOfB, true))
            return false;
    }
    return true;
}

// Each line's hash, its pieces fed as they are read back.
std::vector<std::uint64_t> LineHashes(const Entry& entry)
{
    std::vector<std::uint64_t> hashes;
    hashes.reserve(entry.file->textLines);
    LineHasher hasher;
    ReadSettingsTextPieces(*entry.report, *entry.file, [&](std::size_t, std::string_view piece, bool ends) {
        hasher.Add(piece);
        if (ends) {
            hashes.push_back(hasher.Value());
            hasher = LineHasher();
        }
    });
    return hashes;
}

// The lines that differ between two settings files' texts: matched by their hashes, then both texts
// read back once, side by side, for the lines shown and to check the lines matched.
std::vector<LineChange> ChangedLines(const Entry& before, const Entry& after)
{
    return LineDiff(LineHashes(before), TextLines(before), LineHashes(after), TextLines(after));
}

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
using Entries = std::map<NumberedKey, Entry>;

// Entries made one by one: an item whose key is taken already (two settings files whose names the
// code page turned into the same "?") is the key's second, third..., so that no item of the report is
// lost. Items keep report order in both reports, so the nth of a key matches the nth. Each key's
// count is kept, so that many items of one key cost no more than as many of different keys.
class EntryList {
public:
    void Add(const std::string& key, Entry entry)
    {
        std::size_t nth = ++counts_[key];
        entries_.try_emplace(NumberedKey(key, nth), std::move(entry));
    }
    Entries Take() && { return std::move(entries_); }

private:
    Entries entries_;
    std::unordered_map<std::string, std::size_t> counts_;
};

void Diff(const std::string& section, const Entries& before, const Entries& after, std::vector<Change>& changes)
{
    for (const auto& [key, entry] : before) {
        auto found = after.find(key);
        if (found == after.end()) {
            changes.push_back({section, "removed", entry.item, entry.value, std::nullopt});
            continue;
        }
        const Entry& now = found->second;
        bool textChanged = entry.file && now.file && !SameText(entry, now);
        if (found->second.value != entry.value || textChanged)
            changes.push_back({section, "changed", entry.item, entry.value, now.value,
                               textChanged ? ChangedLines(entry, now) : std::vector<LineChange>{}});
    }
    for (const auto& [key, entry] : after)
        if (!before.contains(key))
            changes.push_back({section, "added", entry.item, std::nullopt, entry.value});
}

Entries StatusEntries(const ParsedReport& report)
{
    return {{NumberedKey("status"), {"status", StatusName(report.status)}}};
}

Entries HeaderEntries(const ParsedReport& report)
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

Entries ProductEntries(const ParsedReport& report)
{
    EntryList entries;
    if (!report.products)
        return std::move(entries).Take();
    for (const Product& product : report.products->products)
        entries.Add(AsciiUpper(product.path), {product.path, product.version});
    return std::move(entries).Take();
}

Entries WriteTestEntries(const ParsedReport& report)
{
    EntryList entries;
    for (const DataFolder& folder : report.dataFolders) {
        const std::string verdict = WriteTestOutcomeName(folder);
        entries.Add(folder.folder.label, {folder.folder.label, verdict + " (" + folder.folder.folder + ")"});
    }
    return std::move(entries).Take();
}

Entries VirtualStoreEntries(const ParsedReport& report)
{
    if (!report.virtualStore)
        return {};
    const VirtualStoreOutcome& outcome = *report.virtualStore;
    std::string value = VirtualStoreKindName(outcome.kind);
    if (outcome.line)
        value += " " + outcome.path;
    return {{NumberedKey("virtualstore"), {"VirtualStore copy", value}}};
}

Entries SettingsFileEntries(const ParsedReport& report)
{
    EntryList entries;
    for (const SettingsFile& file : report.settingsFiles)
        entries.Add(file.name,
            {file.name, file.read ? "read" : "not read", &report, file.read ? &file : nullptr});
    return std::move(entries).Take();
}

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

// Libraries or programs compared as Diff compares entries, with the same changes in the same order:
// the nth item of a key in one report against the nth of the same key in the other, listed in the
// order of NumberedKey.
template <typename List>
void DiffItems(const std::string& section, const List& before, const List& after, std::vector<Change>& changes)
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
        for (auto& [key, change] : *list)
            changes.push_back(std::move(change));
    }
}

void DiffLibraries(const ParsedReport& before, const ParsedReport& after, std::vector<Change>& changes)
{
    DiffItems("libraries", before.libraries, after.libraries, changes);
}

void DiffPrograms(const ParsedReport& before, const ParsedReport& after, std::vector<Change>& changes)
{
    DiffItems("programs", before.programs, after.programs, changes);
}

// Each error line on its own: a folder that can be read again is a change as much as a new one.
Entries ScanErrorEntries(const ParsedReport& report)
{
    EntryList entries;
    ReadNumberedLines(report, report.errors, [&](std::size_t, std::string_view text) {
        entries.Add(std::string(text), {std::string(text), std::nullopt});
    });
    return std::move(entries).Take();
}

// A finding is known again by its code and subject. Findings without a subject (or with the same
// one) that share a code in either report are told apart by their message as well, never merged.
Entries FindingEntries(const std::vector<Finding>& findings, const std::map<std::string, unsigned>& sharedKeys,
                       const LineSections& sections, const std::vector<ReportSection>& notCompared)
{
    EntryList entries;
    for (const Finding& finding : findings) {
        bool inNotCompared = false;
        for (const ReportLine& line : finding.lines)
            for (ReportSection section : notCompared)
                inNotCompared |= sections.Of(line.number) == section;
        if (inNotCompared)
            continue;
        std::string item = finding.code + (finding.subject.empty() ? "" : " " + finding.subject);
        auto shared = sharedKeys.find(item);
        entries.Add(shared != sharedKeys.end() && shared->second > 1 ? item + "\n" + finding.message : item,
            {item, finding.message});
    }
    return std::move(entries).Take();
}

void CountKeys(const std::vector<Finding>& findings, std::map<std::string, unsigned>& most)
{
    std::map<std::string, unsigned> counts;
    for (const Finding& finding : findings)
        ++counts[finding.code + (finding.subject.empty() ? "" : " " + finding.subject)];
    for (const auto& [key, count] : counts)
        most[key] = std::max(most[key], count);
}

struct SectionSource {
    const char* name;
    ReportSection section;
    Entries (*entries)(const ParsedReport&);
    // Instead of entries: a section compared on its own (the scan's lists, which may be very long).
    void (*diff)(const ParsedReport&, const ParsedReport&, std::vector<Change>&) = nullptr;
};

constexpr SectionSource kSectionSources[] = {
    {"header", ReportSection::kHeader, HeaderEntries},
    {"products", ReportSection::kProducts, ProductEntries},
    {"write-tests", ReportSection::kWriteTests, WriteTestEntries},
    {"virtualstore", ReportSection::kVirtualStore, VirtualStoreEntries},
    {"settings-files", ReportSection::kSettingsFiles, SettingsFileEntries},
    {"libraries", ReportSection::kScan, nullptr, DiffLibraries},
    {"programs", ReportSection::kScan, nullptr, DiffPrograms},
    {"scan-errors", ReportSection::kScan, ScanErrorEntries},
};

}  // namespace

Comparison CompareReports(const ComparedReport& oldReport, const ComparedReport& newReport)
{
    const ParsedReport& before = oldReport.report;
    const ParsedReport& after = newReport.report;
    Comparison comparison;
    Diff("report", StatusEntries(before), StatusEntries(after), comparison.changes);

    std::vector<ReportSection> notCompared;
    for (const SectionSource& source : kSectionSources) {
        std::optional<std::string> oldWhy = WhyNotWhole(before, source.section, "old");
        std::optional<std::string> newWhy = WhyNotWhole(after, source.section, "new");
        if (oldWhy || newWhy) {
            std::string reason = oldWhy && newWhy ? *oldWhy + "; " + *newWhy : oldWhy ? *oldWhy : *newWhy;
            comparison.notCompared.push_back({source.name, reason});
            notCompared.push_back(source.section);
            continue;
        }
        if (source.diff)
            source.diff(before, after, comparison.changes);
        else
            Diff(source.name, source.entries(before), source.entries(after), comparison.changes);
    }

    std::map<std::string, unsigned> sharedKeys;
    CountKeys(oldReport.findings, sharedKeys);
    CountKeys(newReport.findings, sharedKeys);
    Diff("findings", FindingEntries(oldReport.findings, sharedKeys, LineSections(before), notCompared),
         FindingEntries(newReport.findings, sharedKeys, LineSections(after), notCompared), comparison.changes);
    return comparison;
}
