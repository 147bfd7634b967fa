/*
 * Turns how far a parsed report goes into sentences for people. ReportShapeText picks one from the
 * report's status, refined by its last section, by whether it was cut short and, for a failed run,
 * by the stage its step line names. NotReachedText lists the stages the report never got to.
 */
#include "reader/model/report_shape.h"

#include <vector>

std::string ReportShapeText(const ParsedReport& report)
{
    std::string section = SectionName(report.lastSection);
    switch (report.status) {
    case ReportStatus::kOk:
        return "The report is complete.";
    case ReportStatus::kNotAReport:
        return "The file is not a Dorvex report.";
    case ReportStatus::kRunFailed:
        // A failed run whose report stops at the error block reached no stage at all, so no stage
        // is named.
        if (report.lastSection == ReportSection::kErrorBlock)
            return std::string("The report comes from a failed run and holds no stage") +
                   (report.cutShort ? "; it was cut short as well." : ".");
        // The header step comes after every stage: such a run lacks its header alone.
        if (report.runError->stoppedIn == ReportSection::kHeader)
            return std::string("The report comes from a run that failed at its header step, after every stage") +
                   (report.cutShort ? "; it was cut short as well: its last line is incomplete." : ".");
        return "The report comes from a failed run and ends in the " + section + " stage" +
               (report.cutShort ? ", where it was cut short as well: its last line is incomplete." : ".");
    case ReportStatus::kCutShort:
        // Once the drive scan is reached, the sentence names the incomplete last line rather than
        // a stage.
        if (report.Reached(ReportSection::kScan))
            return "The report was cut short: its last line is incomplete.";
        if (report.lastSection == ReportSection::kHeader)
            return "The report was cut short in its header.";
        return "The report was cut short in the " + section + " stage; it has no drive scan.";
    }
    return {};
}

std::string NotReachedText(const ParsedReport& report)
{
    std::vector<std::string> stages;
    // Only the five stages after the header are checked, in report order, so the list reads as the
    // report would show them.
    for (ReportSection section : {ReportSection::kProducts, ReportSection::kWriteTests, ReportSection::kVirtualStore,
                                  ReportSection::kSettingsFiles, ReportSection::kScan})
        if (!report.Reached(section))
            stages.push_back(SectionName(section));
    if (stages.empty())
        return {};
    std::string text = "Not reached: the ";
    for (std::size_t i = 0; i < stages.size(); ++i)
        text += (i == 0 ? "" : i + 1 == stages.size() ? " and " : ", ") + stages[i];
    return text + (stages.size() == 1 ? " stage." : " stages.");
}
