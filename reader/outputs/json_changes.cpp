#include "reader/outputs/json_changes.h"

#include "reader/outputs/json_output.h"

namespace {

using Json = nlohmann::ordered_json;

Json Optional(const std::optional<std::string>& value)
{
    return value ? Json(*value) : Json(nullptr);
}

Json ReportJson(const ComparedReport& compared)
{
    const ParsedReport& report = compared.report;
    std::optional<std::string> performedOn;
    if (report.header && report.header->performedOn.line)
        performedOn = report.header->performedOn.value;
    return {{"file", compared.file},
            {"status", StatusName(report.status)},
            {"reached", SectionName(report.lastSection)},
            {"performed_on", Optional(performedOn)}};
}

Json LinesJson(const std::vector<LineChange>& lines)
{
    Json array = Json::array();
    for (const LineChange& line : lines)
        array.push_back({{"kind", line.kind == LineChange::Kind::kRemoved ? "removed" : "added"},
                         {"line", line.line},
                         {"text", line.text}});
    return array;
}

}  // namespace

void WriteChangesJson(std::ostream& out, const ComparedReport& oldReport, const ComparedReport& newReport,
                      const Comparison& comparison)
{
    Json notCompared = Json::array();
    for (const NotCompared& section : comparison.notCompared)
        notCompared.push_back({{"section", section.section}, {"reason", section.reason}});
    Json changes = Json::array();
    for (const Change& change : comparison.changes)
        changes.push_back({{"section", change.section},
                           {"kind", change.kind},
                           {"item", change.item},
                           {"old", Optional(change.oldValue)},
                           {"new", Optional(change.newValue)},
                           {"lines", LinesJson(change.lines)}});
    Json object = {{"schema_version", kJsonSchemaVersion},
                   {"old", ReportJson(oldReport)},
                   {"new", ReportJson(newReport)},
                   {"not_compared", notCompared},
                   {"changes", changes}};
    out << JsonLineText(object) << "\n";
}
