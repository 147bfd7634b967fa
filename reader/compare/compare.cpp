#include "reader/compare/compare.h"

#include <cstdint>
#include <map>
#include <string_view>

#include "reader/base/ascii_text.h"
#include "reader/compare/report_sections.h"
#include "reader/model/header_fields.h"

namespace {

struct Entry {
    std::string item;
    std::optional<std::string> value;
    // A settings file whose text the report holds: its changed lines are listed.
    const ParsedReport* report = nullptr;
    const SettingsFile* file = nullptr;
};

bool SameText(const Entry& a, const Entry& b)
{
    return a.file->textLines == b.file->textLines && a.file->textHash == b.file->textHash;
}

std::vector<std::uint64_t> LineHashes(const Entry& entry)
{
    std::vector<std::uint64_t> hashes;
    hashes.reserve(entry.file->textLines);
    ReadSettingsText(*entry.report, *entry.file,
                     [&](std::size_t, std::string_view line) { hashes.push_back(LineHash(line)); });
    return hashes;
}

// Gives the changes of one kind their texts, read back from their file (the changes of a kind are in
// the order of their lines).
void QuoteChanges(const Entry& entry, LineChange::Kind kind, std::vector<LineChange>& changes)
{
    auto next = changes.begin();
    auto skip = [&] {
        while (next != changes.end() && next->kind != kind)
            ++next;
    };
    skip();
    ReadSettingsText(*entry.report, *entry.file, [&](std::size_t number, std::string_view line) {
        if (next != changes.end() && next->line == number - entry.file->firstTextLine + 1) {
            next->text = line;
            ++next;
            skip();
        }
    });
}

// The lines that differ between two settings files' texts: matched by their hashes, then only the
// lines shown are read back.
std::vector<LineChange> ChangedLines(const Entry& before, const Entry& after)
{
    std::vector<LineChange> changes = LineDiff(LineHashes(before), LineHashes(after));
    QuoteChanges(before, LineChange::Kind::kRemoved, changes);
    QuoteChanges(after, LineChange::Kind::kAdded, changes);
    return changes;
}
// Items of one section by the key that identifies them in both reports (names without case).
using Entries = std::map<std::string, Entry>;

// Adds an entry under key; an item whose key is taken already (two settings files whose names
// the code page turned into the same "?") gets the next free "key #2", "key #3"..., so that no
// item of the report is lost. Keys stay in report order in both reports, so the nth matches the nth.
void Add(Entries& entries, const std::string& key, Entry entry)
{
    std::string free = key;
    for (unsigned n = 2; entries.contains(free); ++n)
        free = key + " #" + std::to_string(n);
    entries.emplace(free, std::move(entry));
}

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
    return {{"status", {"status", StatusName(report.status)}}};
}

Entries HeaderEntries(const ParsedReport& report)
{
    Entries entries;
    if (!report.header)
        return entries;
    for (const HeaderFieldSpec& field : kHeaderFields) {
        // The date of the run differs between any two reports and says nothing about the machine.
        if (field.member == &ReportHeader::performedOn)
            continue;
        const std::string name(field.name);
        entries[name] = {name, HeaderFieldText(*report.header, field)};
    }
    return entries;
}

Entries ProductEntries(const ParsedReport& report)
{
    Entries entries;
    if (!report.products)
        return entries;
    for (const Product& product : report.products->products)
        Add(entries, AsciiUpper(product.path), {product.path, product.version});
    return entries;
}

Entries WriteTestEntries(const ParsedReport& report)
{
    Entries entries;
    for (const DataFolder& folder : report.dataFolders) {
        const std::string verdict = WriteTestOutcomeName(folder);
        Add(entries, folder.folder.label, {folder.folder.label, verdict + " (" + folder.folder.folder + ")"});
    }
    return entries;
}

Entries VirtualStoreEntries(const ParsedReport& report)
{
    if (!report.virtualStore)
        return {};
    const VirtualStoreOutcome& outcome = *report.virtualStore;
    std::string value = VirtualStoreKindName(outcome.kind);
    if (outcome.line)
        value += " " + outcome.path;
    return {{"virtualstore", {"VirtualStore copy", value}}};
}

Entries SettingsFileEntries(const ParsedReport& report)
{
    Entries entries;
    for (const SettingsFile& file : report.settingsFiles)
        Add(entries, file.name,
            {file.name, file.read ? "read" : "not read", &report, file.read ? &file : nullptr});
    return entries;
}

Entries LibraryEntries(const ParsedReport& report)
{
    Entries entries;
    for (const Library& library : report.libraries)
        Add(entries, AsciiUpper(library.folder + library.name), {library.name + " in " + library.folder, library.version});
    return entries;
}

Entries ProgramEntries(const ParsedReport& report)
{
    Entries entries;
    for (const Program& program : report.programs)
        Add(entries, AsciiUpper(program.folder + program.name), {program.name + " in " + program.folder, std::nullopt});
    return entries;
}

// Each error line on its own: a folder that can be read again is a change as much as a new one.
Entries ScanErrorEntries(const ParsedReport& report)
{
    Entries entries;
    for (const ReportLine& line : report.errors)
        Add(entries, line.text, {line.text, std::nullopt});
    return entries;
}

// A finding is known again by its code and subject. Findings without a subject (or with the same
// one) that share a code in either report are told apart by their message as well, never merged.
Entries FindingEntries(const std::vector<Finding>& findings, const std::map<std::string, unsigned>& sharedKeys,
                       const LineSections& sections, const std::vector<ReportSection>& notCompared)
{
    Entries entries;
    for (const Finding& finding : findings) {
        bool inNotCompared = false;
        for (const ReportLine& line : finding.lines)
            for (ReportSection section : notCompared)
                inNotCompared |= sections.Of(line.number) == section;
        if (inNotCompared)
            continue;
        std::string item = finding.code + (finding.subject.empty() ? "" : " " + finding.subject);
        auto shared = sharedKeys.find(item);
        Add(entries, shared != sharedKeys.end() && shared->second > 1 ? item + "\n" + finding.message : item,
            {item, finding.message});
    }
    return entries;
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
};

constexpr SectionSource kSectionSources[] = {
    {"header", ReportSection::kHeader, HeaderEntries},
    {"products", ReportSection::kProducts, ProductEntries},
    {"write-tests", ReportSection::kWriteTests, WriteTestEntries},
    {"virtualstore", ReportSection::kVirtualStore, VirtualStoreEntries},
    {"settings-files", ReportSection::kSettingsFiles, SettingsFileEntries},
    {"libraries", ReportSection::kScan, LibraryEntries},
    {"programs", ReportSection::kScan, ProgramEntries},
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
        Diff(source.name, source.entries(before), source.entries(after), comparison.changes);
    }

    std::map<std::string, unsigned> sharedKeys;
    CountKeys(oldReport.findings, sharedKeys);
    CountKeys(newReport.findings, sharedKeys);
    Diff("findings", FindingEntries(oldReport.findings, sharedKeys, LineSections(before), notCompared),
         FindingEntries(newReport.findings, sharedKeys, LineSections(after), notCompared), comparison.changes);
    return comparison;
}
