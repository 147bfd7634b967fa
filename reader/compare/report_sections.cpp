/*
 * Decides which sections a report holds whole, words why one is not, and maps report line numbers
 * to sections. WhyNotWhole prefers naming the step a failed run stopped at over where the report
 * was cut. LineSections records each found section's first line and places any line in the latest
 * section starting at or before it.
 */
#include "reader/compare/report_sections.h"

#include <algorithm>

namespace {

bool RunFailed(const ParsedReport& report)
{
    return report.status == ReportStatus::kRunFailed;
}

}  // namespace

bool HoldsWholeSection(const ParsedReport& report, ReportSection section)
{
    if (section == ReportSection::kHeader)
        return !RunFailed(report) && report.header.has_value();
    // The error block stands in front of a failed run's stages, written once the run stopped.
    if (section == ReportSection::kErrorBlock)
        return true;
    return report.Finished(section);
}

std::optional<std::string> WhyNotWhole(const ParsedReport& report, ReportSection section, const std::string& which)
{
    if (HoldsWholeSection(report, section))
        return std::nullopt;
    const std::string subject = "the " + which + " report";
    if (section == ReportSection::kHeader && RunFailed(report))
        return subject + " comes from a failed run, which writes no header";
    // A stage the run never went past is named by the step it stopped at, where the report holds
    // that far; everything else the report lacks, it lost where it was cut.
    const std::optional<ReportSection> stoppedIn = report.runError ? report.runError->stoppedIn : std::nullopt;
    // Only for a section the failed run never passed: with no named step the reason names the last
    // stage; with a named step that was reached, it names that step.
    if (RunFailed(report) && !report.RunPassed(section)) {
        if (!stoppedIn)
            return subject + " comes from a failed run whose step line names no step; it ends in the " +
                   std::string(SectionName(report.lastSection)) + " stage";
        // A stopped-in step the report never reached means the report was cut before it, so the
        // cut-short wording below applies.
        if (report.Reached(*stoppedIn))
            return subject + " comes from a run that failed in the " + std::string(SectionName(*stoppedIn)) +
                   " stage";
    }
    switch (report.lastSection) {
    case ReportSection::kStart:
    case ReportSection::kHeader:
        return subject + " was cut short in its header";
    case ReportSection::kErrorBlock:
        return subject + " was cut short before its first stage";
    default:
        return subject + " was cut short in the " + std::string(SectionName(report.lastSection)) + " stage";
    }
}

LineSections::LineSections(const ParsedReport& report)
{
    if (report.runError)
        Begins(ReportSection::kErrorBlock, 1);
    if (report.header)
        Begins(ReportSection::kHeader, report.header->programVersion.line ? report.header->programVersion.line : 1);
    if (report.products && report.products->programFiles.line)
        Begins(ReportSection::kProducts, report.products->programFiles.line);
    if (!report.dataFolders.empty())
        Begins(ReportSection::kWriteTests, report.dataFolders.front().folder.line);
    if (report.virtualStore && report.virtualStore->line)
        Begins(ReportSection::kVirtualStore, report.virtualStore->line->number);
    if (!report.settingsFiles.empty())
        Begins(ReportSection::kSettingsFiles, report.settingsFiles.front().line);
    // The scan begins at the earliest nonzero first line of libraries, programs and errors: with
    // libraries at 120, programs at 80 and errors at 95, it begins at 80.
    std::size_t scan = 0;
    for (std::size_t line : {report.libraries.empty() ? 0 : report.libraries.front().line,
                             report.programs.empty() ? 0 : report.programs.front().line,
                             report.errors.empty() ? 0 : report.errors[0]})
        if (line && (!scan || line < scan))
            scan = line;
    if (scan)
        Begins(ReportSection::kScan, scan);
}

void LineSections::Begins(ReportSection section, std::size_t line)
{
    if (line)
        firstLine_[static_cast<std::size_t>(section)] = line;
}

ReportSection LineSections::Of(std::size_t line) const
{
    ReportSection found = ReportSection::kStart;
    std::size_t best = 0;
    for (std::size_t i = 0; i < kSections; ++i)
        if (firstLine_[i] && firstLine_[i] <= line && firstLine_[i] >= best) {
            best = firstLine_[i];
            found = static_cast<ReportSection>(i);
        }
    return found;
}
