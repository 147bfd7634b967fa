#include "reader/compare/compare.h"

#include <map>

#include "reader/model/header_fields.h"
#include "reader/base/ascii_text.h"

namespace {

struct Entry {
    std::string item;
    std::string value;
};
// Items of one section by the key that identifies them in both reports (names without case).
using Entries = std::map<std::string, Entry>;

void Diff(const std::string& section, const Entries& before, const Entries& after, std::vector<Change>& changes)
{
    for (const auto& [key, entry] : before) {
        auto found = after.find(key);
        if (found == after.end())
            changes.push_back({section, "removed", entry.item, entry.value, std::nullopt});
        else if (found->second.value != entry.value)
            changes.push_back({section, "changed", entry.item, entry.value, found->second.value});
    }
    for (const auto& [key, entry] : after)
        if (!before.contains(key))
            changes.push_back({section, "added", entry.item, std::nullopt, entry.value});
}

Entries HeaderEntries(const ParsedReport& report)
{
    Entries entries;
    entries["status"] = {"status", StatusName(report.status)};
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
    if (report.products)
        for (const Product& product : report.products->products)
            entries.try_emplace(AsciiUpper(product.path), Entry{product.path, product.version});
    return entries;
}

Entries LibraryEntries(const ParsedReport& report)
{
    Entries entries;
    for (const Library& library : report.libraries)
        entries.try_emplace(AsciiUpper(library.folder + library.name),
                            Entry{library.name + " in " + library.folder, library.version});
    return entries;
}

Entries ProgramEntries(const ParsedReport& report)
{
    Entries entries;
    for (const Program& program : report.programs)
        entries.try_emplace(AsciiUpper(program.folder + program.name), Entry{program.name + " in " + program.folder, ""});
    return entries;
}

Entries WriteTestEntries(const ParsedReport& report)
{
    Entries entries;
    for (const DataFolder& folder : report.dataFolders) {
        const std::string verdict = WriteTestOutcomeName(folder);
        entries[folder.folder.label] = {folder.folder.label, verdict + " (" + folder.folder.folder + ")"};
    }
    return entries;
}

Entries VirtualStoreEntries(const ParsedReport& report)
{
    Entries entries;
    if (report.virtualStore) {
        const VirtualStoreOutcome& outcome = *report.virtualStore;
        std::string value = VirtualStoreKindName(outcome.kind);
        if (outcome.line)
            value += " " + outcome.path;
        entries["virtualstore"] = {"VirtualStore copy", value};
    }
    return entries;
}

Entries FindingEntries(const std::vector<Finding>& findings)
{
    Entries entries;
    for (const Finding& finding : findings) {
        std::string item = finding.code + (finding.subject.empty() ? "" : " " + finding.subject);
        entries.try_emplace(item, Entry{item, finding.message});
    }
    return entries;
}

}  // namespace

std::vector<Change> CompareReports(const ComparedReport& oldReport, const ComparedReport& newReport)
{
    const ParsedReport& before = oldReport.report;
    const ParsedReport& after = newReport.report;
    std::vector<Change> changes;
    Diff("header", HeaderEntries(before), HeaderEntries(after), changes);
    Diff("products", ProductEntries(before), ProductEntries(after), changes);
    Diff("write-tests", WriteTestEntries(before), WriteTestEntries(after), changes);
    Diff("virtualstore", VirtualStoreEntries(before), VirtualStoreEntries(after), changes);
    Diff("libraries", LibraryEntries(before), LibraryEntries(after), changes);
    Diff("programs", ProgramEntries(before), ProgramEntries(after), changes);
    Diff("findings", FindingEntries(oldReport.findings), FindingEntries(newReport.findings), changes);
    return changes;
}
