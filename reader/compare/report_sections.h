#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "reader/model/report_model.h"

// How much of each stage a report holds, for a comparison that must not take a stage the report
// never finished for one that found nothing.

// Whether the report holds the whole of section: a finished report holds every stage; a cut-short
// report holds those before the one it stops in (that one lost its end, the later ones never
// began); a failed run's report those its run went past, by its step line, as far as the report
// goes. A failed run writes no header.
bool HoldsWholeSection(const ParsedReport& report, ReportSection section);

// Why the report does not hold the whole of section, naming it as "old" or "new": the stage a failed
// run stopped in, or where the report was cut ("the new report was cut short in the write
// privileges stage"); nothing when it does.
std::optional<std::string> WhyNotWhole(const ParsedReport& report, ReportSection section, const std::string& which);

// The section each report line belongs to, from the first line of each section's items: a line of
// an item (evidence) belongs to the last section whose first item stands at or before it. Held as
// one line number per section, whatever the size of the report.
class LineSections {
public:
    explicit LineSections(const ParsedReport& report);
    ReportSection Of(std::size_t line) const;

private:
    void Begins(ReportSection section, std::size_t line);
    static constexpr std::size_t kSections = static_cast<std::size_t>(ReportSection::kScan) + 1;
    std::array<std::size_t, kSections> firstLine_{};  // 0: the section has no item
};
