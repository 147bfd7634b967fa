/*
 * Writes a comparison of two reports as plain text. It starts with a From/to heading naming each
 * file with its run date, or with its status when that date is missing. It then writes one line
 * per section left uncompared, and one line per change in the order ForEachChange yields them.
 * Section and kind are padded into fixed columns. A change that carries line changes is followed
 * by them, indented under the kind column. When no change comes, a closing line says so, worded by
 * whether any section was skipped.
 */
#include "reader/outputs/changes_text.h"

#include "reader/base/control_escape.h"

namespace {

// The section column: as wide as the longest section's name and a blank.
constexpr std::size_t kSectionWidth = 16;
constexpr std::size_t kKindWidth = 8;

std::string PerformedOn(const ComparedReport& compared)
{
    if (!compared.report.header || compared.report.header->performedOn.line == 0)
        return ShownText(compared.file) + " (" + StatusName(compared.report.status) + ")";
    return ShownText(compared.file) + " (performed on " + ShownText(compared.report.header->performedOn.value) + ")";
}

// Pads with blanks up to width and never cuts a longer text, so a long name pushes the next column
// right: Padded("dlls", 8) gives "dlls" and four blanks.
std::string Padded(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.resize(width, ' ');
    return text;
}

}  // namespace

void WriteChangesText(std::ostream& out, const ComparedReport& oldReport, const ComparedReport& newReport,
                      const Comparison& comparison)
{
    out << "From " << PerformedOn(oldReport) << "\n  to " << PerformedOn(newReport) << "\n";
    for (const NotCompared& section : comparison.NotComparedSections())
        out << "  " << Padded(section.section, kSectionWidth) << "not compared: " << section.reason << "\n";
    // ForEachChange gives no count, so the callback records whether it ran at all.
    bool anyChange = false;
    comparison.ForEachChange([&](const Change& change) {
        anyChange = true;
        // The items and values are the reports' texts: each stays on its line.
        out << "  " << Padded(change.section, kSectionWidth) << Padded(change.kind, kKindWidth)
            << ShownText(change.item);
        // A "changed" entry shows "old -> new" only when the two differ, and an absent side prints
        // as empty. Any other kind shows whichever value is present, the old one first, unless it
        // is empty.
        if (change.kind == "changed") {
            if (change.oldValue != change.newValue)
                out << ": " << ShownText(change.oldValue.value_or("")) << " -> "
                    << ShownText(change.newValue.value_or(""));
        } else if (const std::optional<std::string>& value = change.oldValue ? change.oldValue : change.newValue;
                   value && !value->empty()) {
            out << ": " << ShownText(*value);
        }
        out << "\n";
        // Each differing line sits 2 + 16 = 18 blanks in, under the kind column, marked "- " when
        // removed and "+ " otherwise.
        if (change.lines)
            change.lines([&](LineChange::Kind kind, std::size_t line, std::string_view text) {
                out << std::string(2 + kSectionWidth, ' ') << (kind == LineChange::Kind::kRemoved ? "- " : "+ ")
                    << "line " << line << ": " << ShownText(text) << "\n";
            });
    });
    if (!anyChange)
        out << (comparison.NotComparedSections().empty() ? "No changes.\n" : "No changes in the sections compared.\n");
}
