#include "reader/outputs/changes_text.h"

namespace {

std::string PerformedOn(const ComparedReport& compared)
{
    if (!compared.report.header)
        return compared.file + " (" + StatusName(compared.report.status) + ")";
    return compared.file + " (performed on " + compared.report.header->performedOn.value + ")";
}

}  // namespace

void WriteChangesText(std::ostream& out, const ComparedReport& oldReport, const ComparedReport& newReport,
                      const std::vector<Change>& changes)
{
    out << "From " << PerformedOn(oldReport) << "\n  to " << PerformedOn(newReport) << "\n";
    if (changes.empty()) {
        out << "No changes.\n";
        return;
    }
    for (const Change& change : changes) {
        std::string section = change.section;
        std::string kind = change.kind;
        section.resize(13, ' ');
        kind.resize(8, ' ');
        out << "  " << section << kind << change.item;
        if (change.kind == "changed")
            out << ": " << *change.oldValue << " -> " << *change.newValue;
        else if (const std::optional<std::string>& value = change.oldValue ? change.oldValue : change.newValue;
                 value && !value->empty())
            out << ": " << *value;
        out << "\n";
    }
}
