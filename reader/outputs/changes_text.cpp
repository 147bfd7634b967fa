#include "reader/outputs/changes_text.h"

#include "reader/base/control_escape.h"

namespace {

std::string PerformedOn(const ComparedReport& compared)
{
    if (!compared.report.header)
        return ShownText(compared.file) + " (" + StatusName(compared.report.status) + ")";
    return ShownText(compared.file) + " (performed on " + ShownText(compared.report.header->performedOn.value) + ")";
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
        // The items and values are the reports' texts: each stays on its line.
        out << "  " << section << kind << ShownText(change.item);
        if (change.kind == "changed")
            out << ": " << ShownText(*change.oldValue) << " -> " << ShownText(*change.newValue);
        else if (const std::optional<std::string>& value = change.oldValue ? change.oldValue : change.newValue;
                 value && !value->empty())
            out << ": " << ShownText(*value);
        out << "\n";
    }
}
