#include "reader/compare/compare.h"

#include <algorithm>

#include "reader/compare/finding_diff.h"
#include "reader/compare/keyed_entries.h"
#include "reader/compare/report_sections.h"
#include "reader/compare/scan_error_diff.h"
#include "reader/compare/scan_list_diff.h"

namespace {

struct SectionSource {
    const char* name;
    ReportSection section;
    KeyedEntries (*entries)(const ParsedReport&);
    // Instead of entries: a section compared on its own (the scan's lists and error lines, which may
    // be very long).
    void (*diff)(const ParsedReport&, const ParsedReport&, LineHasher, const TakeChange&) = nullptr;
};

void ScanLibraries(const ParsedReport& before, const ParsedReport& after, LineHasher, const TakeChange& take)
{
    DiffLibraries(before, after, take);
}

void ScanPrograms(const ParsedReport& before, const ParsedReport& after, LineHasher, const TakeChange& take)
{
    DiffPrograms(before, after, take);
}

constexpr SectionSource kSectionSources[] = {
    {"header", ReportSection::kHeader, HeaderEntries},
    {"products", ReportSection::kProducts, ProductEntries},
    {"write-tests", ReportSection::kWriteTests, WriteTestEntries},
    {"virtualstore", ReportSection::kVirtualStore, VirtualStoreEntries},
    {"settings-files", ReportSection::kSettingsFiles, SettingsFileEntries},
    {"libraries", ReportSection::kScan, nullptr, ScanLibraries},
    {"programs", ReportSection::kScan, nullptr, ScanPrograms},
    {"scan-errors", ReportSection::kScan, nullptr, DiffScanErrors},
};

}  // namespace

Comparison::Comparison(ComparedReport oldReport, ComparedReport newReport, LineHasher hash)
    : old_(std::move(oldReport)), new_(std::move(newReport)), hash_(hash)
{
    for (const SectionSource& source : kSectionSources) {
        std::optional<std::string> oldWhy = WhyNotWhole(old_.report, source.section, "old");
        std::optional<std::string> newWhy = WhyNotWhole(new_.report, source.section, "new");
        if (!oldWhy && !newWhy)
            continue;
        std::string reason = oldWhy && newWhy ? *oldWhy + "; " + *newWhy : oldWhy ? *oldWhy : *newWhy;
        notCompared_.push_back({source.name, reason});
        notComparedSections_.push_back(source.section);
    }
}

void Comparison::ForEachChange(const TakeChange& take) const
{
    const ParsedReport& before = old_.report;
    const ParsedReport& after = new_.report;
    DiffEntries("report", StatusEntries(before), StatusEntries(after), hash_, take);
    for (const SectionSource& source : kSectionSources) {
        if (std::ranges::find(notCompared_, std::string(source.name), &NotCompared::section) != notCompared_.end())
            continue;
        if (source.diff)
            source.diff(before, after, hash_, take);
        else
            DiffEntries(source.name, source.entries(before), source.entries(after), hash_, take);
    }
    DiffFindings(old_, new_, notComparedSections_, take);
}
