/*
 * Writes the report page's sections for each stage of a parsed report, one <section> per stage
 * with an id and a heading. Each writer opens its section, closes it at once with a note when the
 * report never reached the stage, notes when the report ends inside the stage, and then lists that
 * stage's entries. Lists stop at kPageListBound entries; the rest are only counted by
 * WriteMoreEntries, which is given the report line of the first entry left out. Text read back
 * from the report (settings file text, error and unrecognised lines) is escaped piece by piece
 * through PageLinePieces rather than held whole, while parsed fields go through HtmlEscaped.
 */
#include "reader/outputs/html_sections.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "reader/model/name_groups.h"
#include "reader/outputs/html_escape.h"
#include "reader/outputs/html_list_bound.h"
#include "reader/outputs/output_line_pieces.h"

namespace {

// The title goes in unescaped, so callers pass only fixed text and counts; the section is left
// open for the caller to close.
void Open(std::ostream& out, const char* id, const std::string& title)
{
    out << "<section id=\"" << id << "\"><h2>" << title << "</h2>\n";
}

// Closes the section itself, so callers return straight after it.
void NotReached(std::ostream& out)
{
    out << "<p class=\"none\">Not reached: the report ends before this stage.</p>\n</section>\n";
}

// A stage the report ends inside: what it shows is all there is, not the stage's outcome.
void NotFinished(std::ostream& out, const ParsedReport& report, ReportSection section)
{
    // Written alongside whatever the stage did list; the writers below give their "none found"
    // notes only for a finished stage, so a cut stage never claims it found nothing.
    if (!report.Finished(section))
        out << "<p class=\"none\">Not finished: the report ends inside this stage.</p>\n";
}

// Picks the word by count: Count(1, "line fits", "lines fit") gives "1 line fits", and Count(3,
// ...) gives "3 lines fit".
std::string Count(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A report line's pieces escaped for the page, one at a time into one buffer.
class PageLinePieces {
public:
    // The escape table is chosen by the report's code page, so pieces are escaped as text of that
    // code page.
    explicit PageLinePieces(const ParsedReport& report)
        : escape_(HtmlLineTable(report.codePage), AppendHtmlLineEscaped)
    {
    }
    // Passed to each read-back below, so the pieces come in the form this escape takes.
    ReadPiecesOf How() const { return escape_.How(); }
    // The piece escaped, valid until the next call.
    const std::string& Escaped(std::string_view piece)
    {
        // The buffer is cleared, not replaced, so its storage is reused across pieces; a caller
        // still holding an earlier result sees it overwritten.
        escaped_.clear();
        escape_.Append(piece, escaped_);
        return escaped_;
    }

private:
    LinePieceEscape escape_;
    std::string escaped_;
};

// A settings file's text, as large as the report may be, read back from the report and escaped a
// piece at a time (a line may be as long as the report), never held whole; its first lines only,
// the rest stands in the whole report text. Within a line every CR and LF is lone: escaped alike
// whichever piece holds it.
void WriteSettingsText(std::ostream& out, const ParsedReport& report, const SettingsFile& file,
                       PageLinePieces& pieces)
{
    out << "<pre>";
    bool lineBegins = true;
    ReadSettingsTextPieces(
        report, file,
        [&](std::size_t number, std::string_view piece, bool ends) {
            // A break goes before each line but the file's first, never after the last, and
            // lineBegins says whether the piece before ended its line, so a line split over pieces
            // gets one break: pieces (first, "a", ends), (first+1, "b", not ends), (first+1, "c",
            // ends) give "a\r\nbc".
            out << (lineBegins && number > file.firstTextLine ? "\r\n" : "") << pieces.Escaped(piece);
            lineBegins = ends;
        },
        kPageListBound, pieces.How());
    out << "</pre>";
    if (file.textLines > kPageListBound)
        WriteMoreEntries(out, file.textLines - kPageListBound, "lines of this file",
                         file.firstTextLine + kPageListBound);
}

// Report lines one to a line of a <pre>, at most kPageListBound of them.
// Lines kept by their numbers, each shown with its text read back from the report (and its number,
// when numbered).
void WriteReadBackLines(std::ostream& out, const ParsedReport& report, const NumberRuns& numbers, const char* what,
                        bool numbered = true)
{
    out << "<pre>";
    bool lineBegins = true;
    // One escape buffer serves every line of this list.
    PageLinePieces pieces(report);
    ReadNumberedLinePieces(
        report, numbers,
        [&](std::size_t number, std::string_view piece, bool ends) {
            // The number goes only on a line's first piece and the newline only after the piece
            // that ends it, so a line read in several pieces stays one line of the <pre>.
            if (numbered && lineBegins)
                out << "line " << number << ": ";
            out << pieces.Escaped(piece) << (ends ? "\n" : "");
            lineBegins = ends;
        },
        kPageListBound, pieces.How());
    out << "</pre>\n";
    // numbers[kPageListBound] is the report line of the first line left out.
    if (numbers.size() > kPageListBound)
        WriteMoreEntries(out, numbers.size() - kPageListBound, what, numbers[kPageListBound]);
}

}  // namespace

void WriteProductsSection(std::ostream& out, const ParsedReport& report)
{
    Open(out, "products", "Products");
    if (!report.products)
        return NotReached(out);
    const ProductStage& stage = *report.products;
    // The Program Files folder is shown even when the stage was cut before listing any product.
    out << "<p>Program Files: <code>" << HtmlEscaped(stage.programFiles.folder) << "</code></p>\n";
    NotFinished(out, report, ReportSection::kProducts);
    if (stage.products.empty()) {
        // Only a finished stage may say nothing was found; a cut one has the NotFinished note
        // instead.
        if (report.Finished(ReportSection::kProducts))
            out << "<p class=\"none\">No Velmora product found.</p>\n";
        out << "</section>\n";
        return;
    }
    out << "<table><tr><th>Program file</th><th>Version</th></tr>\n";
    const std::size_t shown = std::min(stage.products.size(), kPageListBound);
    for (std::size_t i = 0; i < shown; ++i)
        out << "<tr><td><code>" << HtmlEscaped(stage.products[i].path) << "</code></td><td>"
            << HtmlEscaped(stage.products[i].version) << "</td></tr>\n";
    out << "</table>\n";
    // The line of the first product not shown tells the reader where the list goes on in the
    // report.
    if (shown < stage.products.size())
        WriteMoreEntries(out, stage.products.size() - shown, "products", stage.products[shown].line);
    out << "</section>\n";
}

void WriteWriteTestsSection(std::ostream& out, const ParsedReport& report)
{
    Open(out, "write-tests", "Data folders and write tests");
    if (!report.Reached(ReportSection::kWriteTests))
        return NotReached(out);
    NotFinished(out, report, ReportSection::kWriteTests);
    for (const DataFolder& folder : report.dataFolders) {
        // Marked ok only when the folder was found, its verdict line is there and the write test
        // succeeded; anything else is ko, including a report that ends before the verdict line.
        const bool ok = folder.folder.found && folder.verdict && folder.writeTestOk;
        std::string verdict = std::string("<span class=\"") + (ok ? "ok" : "ko") + "\">" + WriteTestOutcomeName(folder) +
                              "</span>";
        out << "<details class=\"write-test\"><summary><code>" << HtmlEscaped(folder.folder.label) << "</code> "
            << HtmlEscaped(folder.folder.folder) << " &#8212; " << verdict << "</summary><pre>";
        // Every step line is listed, with no bound, then the verdict line when there is one.
        for (const ReportLine& step : folder.steps)
            out << HtmlEscaped(step.text) << "\n";
        if (folder.verdict)
            out << HtmlEscaped(folder.verdict->text) << "\n";
        out << "</pre></details>\n";
    }
    out << "</section>\n";
}

void WriteVirtualStoreSection(std::ostream& out, const ParsedReport& report)
{
    Open(out, "virtualstore", "VirtualStore");
    if (!report.virtualStore)
        return NotReached(out);
    const VirtualStoreOutcome& outcome = *report.virtualStore;
    NotFinished(out, report, ReportSection::kVirtualStore);
    // Three cases: no outcome line in a finished stage means no copy; an outcome line shows its
    // kind and path; no line in a cut stage writes nothing beyond the NotFinished note.
    if (!outcome.line && report.Finished(ReportSection::kVirtualStore))
        out << "<p>No VirtualStore copy of the program folder.</p>\n";
    else if (outcome.line)
        out << "<p>" << VirtualStoreKindName(outcome.kind) << ": <code>" << HtmlEscaped(outcome.path)
            << "</code></p>\n";
    out << "</section>\n";
}

void WriteSettingsFilesSection(std::ostream& out, const ParsedReport& report)
{
    Open(out, "settings-files", "Settings files (" + std::to_string(report.settingsFiles.size()) + ")");
    if (!report.Reached(ReportSection::kSettingsFiles))
        return NotReached(out);
    NotFinished(out, report, ReportSection::kSettingsFiles);
    if (report.settingsFiles.empty() && report.Finished(ReportSection::kSettingsFiles))
        out << "<p class=\"none\">No settings file.</p>\n";
    // One PageLinePieces serves every file, so all files' text reuses the same escape buffer.
    PageLinePieces pieces(report);
    for (const SettingsFile& file : report.settingsFiles) {
        // A file that could not be read is marked in its summary, and its text is still read back
        // below.
        out << "<details class=\"settings-file\"><summary><code>" << HtmlEscaped(file.name) << "</code>"
            << (file.read ? "" : " &#8212; <span class=\"ko\">could not be read</span>") << "</summary>";
        WriteSettingsText(out, report, file, pieces);
        out << "</details>\n";
    }
    out << "</section>\n";
}

// Grouped by name without case; a group whose copies differ in version is marked.
void WriteLibrariesSection(std::ostream& out, const ParsedReport& report)
{
    const LibraryList& libraries = report.libraries;
    Open(out, "libraries", "Libraries (" + std::to_string(libraries.size()) + ")");
    if (!report.Reached(ReportSection::kScan))
        return NotReached(out);
    NotFinished(out, report, ReportSection::kScan);
    const NameGroups names =
        GroupByName(libraries, [](const LibraryList::Fields& library) { return std::string(library[1]); });
    if (names.groups.empty()) {
        if (report.Finished(ReportSection::kScan))
            out << "<p class=\"none\">No library found.</p>\n";
        out << "</section>\n";
        return;
    }
    // The first kPageListBound rows in the table's order, the others only counted: each group's rows
    // are set in order of name, then taken by one walk over the lines, which stops once it has them.
    std::vector<std::size_t> rowsOf(names.groups.size());
    // shown counts the rows the table will hold, more the rows only counted, and firstMoreLine is
    // the report line of the first row left out.
    std::size_t shown = 0, more = 0, firstMoreLine = 0;
    bool firstMoreFound = false;
    std::uint32_t firstCut = NameGroups::kNone;  // the first group with rows not shown
    // Groups take their rows in order until the bound is used up; shown never passes
    // kPageListBound, so the subtraction never wraps. With a bound of 3 and two groups of 2 copies
    // each, rowsOf is 2 and 1, shown is 3, more is 1 and firstCut is group 1.
    for (std::uint32_t group = 0; group < names.groups.size(); ++group) {
        const std::size_t copies = names.groups[group].copies;
        rowsOf[group] = std::min(copies, kPageListBound - shown);
        shown += rowsOf[group];
        more += copies - rowsOf[group];
        if (more && firstCut == NameGroups::kNone)
            firstCut = group;
    }
    std::vector<std::size_t> taken(names.groups.size());
    std::vector<std::pair<std::uint32_t, std::size_t>> rows;  // group and index, in report order
    // The walk stops once every shown row is taken and, when rows are left out, the first of them
    // is found; in the example above it stops at the second copy of group 1.
    for (std::size_t i = 0; i < libraries.size() && (rows.size() < shown || (more && !firstMoreFound)); ++i) {
        const std::uint32_t group = names.groupOfKind[libraries.KindAt(i)];
        // A group's copies are taken in report order up to its quota; the copy just past
        // firstCut's quota is the first row left out in table order, even when that group shows
        // none.
        if (taken[group] < rowsOf[group])
            rows.push_back({group, i});
        else if (group == firstCut && taken[group] == rowsOf[group]) {
            firstMoreLine = libraries.LineAt(i);
            firstMoreFound = true;
        }
        // Counted for every copy, so only the first copy past the quota can match.
        ++taken[group];
    }
    // Stable, so rows come in group order and, within a group, still in report order.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    out << "<table><tr><th>Library</th><th>Version</th><th>Folder</th></tr>\n";
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const NameGroups::Group& group = names.groups[rows[row].first];
        // Every row of a group with more than one value carries the class, not only its first row.
        const bool differs = group.values > 1;
        out << "<tr" << (differs ? " class=\"differs\"" : "") << ">";
        // The name cell goes on a group's first row and spans rowsOf rows, the number of that
        // group's rows shown, so it covers exactly the rows that follow.
        if (row == 0 || rows[row - 1].first != rows[row].first)
            out << "<td rowspan=\"" << rowsOf[rows[row].first] << "\"><code>" << HtmlEscaped(group.name) << "</code>"
                << (differs ? " <span class=\"mark\">&#8800; versions differ</span>" : "") << "</td>";
        const Library copy = libraries[rows[row].second];
        out << "<td>" << HtmlEscaped(copy.version) << "</td><td><code>" << HtmlEscaped(copy.folder)
            << "</code></td></tr>\n";
    }
    out << "</table>\n";
    if (more)
        WriteMoreEntries(out, more, "libraries", firstMoreLine);
    out << "</section>\n";
}

void WriteProgramsSection(std::ostream& out, const ParsedReport& report)
{
    Open(out, "programs", "Programs (" + std::to_string(report.programs.size()) + ")");
    if (!report.Reached(ReportSection::kScan))
        return NotReached(out);
    NotFinished(out, report, ReportSection::kScan);
    if (report.programs.empty()) {
        if (report.Finished(ReportSection::kScan))
            out << "<p class=\"none\">No program found.</p>\n";
        out << "</section>\n";
        return;
    }
    out << "<table><tr><th>Program</th><th>Folder</th></tr>\n";
    const std::size_t shown = std::min(report.programs.size(), kPageListBound);
    for (std::size_t i = 0; i < shown; ++i) {
        const Program program = report.programs[i];
        out << "<tr><td><code>" << HtmlEscaped(program.name) << "</code></td><td><code>" << HtmlEscaped(program.folder)
            << "</code></td></tr>\n";
    }
    out << "</table>\n";
    // As with products, the first program left out gives the line to go on from.
    if (shown < report.programs.size())
        WriteMoreEntries(out, report.programs.size() - shown, "programs", report.programs[shown].line);
    out << "</section>\n";
}

void WriteErrorsSection(std::ostream& out, const ParsedReport& report)
{
    // With neither error nor unrecognised lines the section is left out entirely rather than shown
    // empty.
    if (report.errors.empty() && report.unrecognised.empty())
        return;
    Open(out, "errors", "Error lines");
    if (!report.errors.empty())
        WriteReadBackLines(out, report, report.errors, "error lines", false);
    if (!report.unrecognised.empty()) {
        out << "<p>" << Count(report.unrecognised.size(), "line fits", "lines fit")
            << " nowhere in a report's layout:</p>\n";
        WriteReadBackLines(out, report, report.unrecognised, "such lines");
    }
    out << "</section>\n";
}
