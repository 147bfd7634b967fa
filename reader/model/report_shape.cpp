#include "reader/model/report_shape.h"

std::string ReportShapeText(const ParsedReport& report)
{
    std::string section = SectionName(report.lastSection);
    switch (report.status) {
    case ReportStatus::kOk:
        return "The report is complete.";
    case ReportStatus::kNotAReport:
        return "The file is not a Dorvex report.";
    case ReportStatus::kRunFailed:
        if (report.lastSection == ReportSection::kErrorBlock)
            return "The report comes from a failed run and holds no stage.";
        return "The report comes from a failed run and ends in the " + section + " stage.";
    case ReportStatus::kCutShort:
        if (report.Reached(ReportSection::kScan))
            return "The report was cut short: its last line is incomplete.";
        if (report.lastSection == ReportSection::kHeader)
            return "The report was cut short in its header.";
        return "The report was cut short in the " + section + " stage; it has no drive scan.";
    }
    return {};
}
