/*
 * Compares the findings of two reports. CountKeys first records, for each code-and-subject key,
 * the most times that key occurs in either report. FindingEntries then keys each finding by that
 * text, adding its message where the key repeats, and DiffEntries matches the two resulting maps.
 * A finding is dropped from its side if any of its evidence lies in a section that is not
 * compared.
 */
#include "reader/compare/finding_diff.h"

#include <algorithm>
#include <map>
#include <string>

#include "reader/compare/keyed_entries.h"
#include "reader/compare/report_sections.h"

namespace {

// Findings without a subject (or with the same one) that share a code in either report are told
// apart by their message as well, never merged.
KeyedEntries FindingEntries(const std::vector<Finding>& findings, const std::map<std::string, unsigned>& sharedKeys,
                            const LineSections& sections, const std::vector<ReportSection>& notCompared)
{
    EntryList entries;
    for (const Finding& finding : findings) {
        bool inNotCompared = false;
        // One evidence line in a section not compared is enough to drop the finding, even if its
        // other lines are compared.
        for (const ReportLine& line : finding.lines)
            for (ReportSection section : notCompared)
                inNotCompared |= sections.Of(line.number) == section;
        if (inNotCompared)
            continue;
        std::string item = finding.code + (finding.subject.empty() ? "" : " " + finding.subject);
        auto shared = sharedKeys.find(item);
        // The message joins the key on both sides alike: with two subjectless "X1" findings in the
        // old report and one in the new, every "X1" is keyed by code and message, so the one that
        // stayed matches and is not listed as added.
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

}  // namespace

void DiffFindings(const ComparedReport& before, const ComparedReport& after,
                  const std::vector<ReportSection>& notCompared, const TakeChange& take)
{
    // Counting over both reports makes the choice of key the same for both sides, which matching
    // needs.
    std::map<std::string, unsigned> sharedKeys;
    CountKeys(before.findings, sharedKeys);
    CountKeys(after.findings, sharedKeys);
    // Findings hold no settings text: no line is matched by its hash.
    DiffEntries("findings", FindingEntries(before.findings, sharedKeys, LineSections(before.report), notCompared),
                FindingEntries(after.findings, sharedKeys, LineSections(after.report), notCompared), LineHash, take);
}
