#include "reader/outputs/json_changes.h"

#include "reader/outputs/json_output.h"

void WriteChangesJson(std::ostream& out, const ComparedReport& oldReport, const ComparedReport& newReport,
                      const std::vector<Change>& changes)
{
    using Json = nlohmann::ordered_json;
    Json array = Json::array();
    for (const Change& change : changes)
        array.push_back({{"section", change.section},
                         {"kind", change.kind},
                         {"item", change.item},
                         {"old", change.oldValue ? Json(*change.oldValue) : Json(nullptr)},
                         {"new", change.newValue ? Json(*change.newValue) : Json(nullptr)}});
    Json object = {{"old", oldReport.file}, {"new", newReport.file}, {"changes", array}};
    out << JsonLineText(object) << "\n";
}
