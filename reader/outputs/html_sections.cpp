#include "reader/outputs/html_sections.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "reader/outputs/html_escape.h"

namespace {

void Open(std::ostream& out, const char* id, const std::string& title)
{
    out << "<section id=\"" << id << "\"><h2>" << title << "</h2>\n";
}

void NotReached(std::ostream& out)
{
    out << "<p class=\"none\">Not reached: the report ends before this stage.</p>\n</section>\n";
}

// A stage the report ends inside: what it shows is all there is, not the stage's outcome.
void NotFinished(std::ostream& out, const ParsedReport& report, ReportSection section)
{
    if (!report.Finished(section))
        out << "<p class=\"none\">Not finished: the report ends inside this stage.</p>\n";
}

std::string Count(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A settings file's text, as large as the report may be, read back from the report and escaped a
// line at a time, never held whole.
void WriteSettingsText(std::ostream& out, const ParsedReport& report, const SettingsFile& file)
{
    ReadSettingsText(report, file, [&](std::size_t number, std::string_view line) {
        out << (number > file.firstTextLine ? "\r\n" : "") << HtmlEscaped(line);
    });
}

}  // namespace

void WriteProductsSection(std::ostream& out, const ParsedReport& report)
{
    Open(out, "products", "Products");
    if (!report.products)
        return NotReached(out);
    const ProductStage& stage = *report.products;
    out << "<p>Program Files: <code>" << HtmlEscaped(stage.programFiles.folder) << "</code></p>\n";
    NotFinished(out, report, ReportSection::kProducts);
    if (stage.products.empty()) {
        if (report.Finished(ReportSection::kProducts))
            out << "<p class=\"none\">No Velmora product found.</p>\n";
        out << "</section>\n";
        return;
    }
    out << "<table><tr><th>Program file</th><th>Version</th></tr>\n";
    for (const Product& product : stage.products)
        out << "<tr><td><code>" << HtmlEscaped(product.path) << "</code></td><td>" << HtmlEscaped(product.version)
            << "</td></tr>\n";
    out << "</table>\n</section>\n";
}

void WriteWriteTestsSection(std::ostream& out, const ParsedReport& report)
{
    Open(out, "write-tests", "Data folders and write tests");
    if (!report.Reached(ReportSection::kWriteTests))
        return NotReached(out);
    NotFinished(out, report, ReportSection::kWriteTests);
    for (const DataFolder& folder : report.dataFolders) {
        const bool ok = folder.folder.found && folder.verdict && folder.writeTestOk;
        std::string verdict = std::string("<span class=\"") + (ok ? "ok" : "ko") + "\">" + WriteTestOutcomeName(folder) +
                              "</span>";
        out << "<details class=\"write-test\"><summary><code>" << HtmlEscaped(folder.folder.label) << "</code> "
            << HtmlEscaped(folder.folder.folder) << " &#8212; " << verdict << "</summary><pre>";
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
    for (const SettingsFile& file : report.settingsFiles) {
        out << "<details class=\"settings-file\"><summary><code>" << HtmlEscaped(file.name) << "</code>"
            << (file.read ? "" : " &#8212; <span class=\"ko\">could not be read</span>") << "</summary><pre>";
        WriteSettingsText(out, report, file);
        out << "</pre></details>\n";
    }
    out << "</section>\n";
}

// Grouped by name without case; a group whose copies differ in version is marked.
void WriteLibrariesSection(std::ostream& out, const ParsedReport& report)
{
    Open(out, "libraries", "Libraries (" + std::to_string(report.libraries.size()) + ")");
    if (!report.Reached(ReportSection::kScan))
        return NotReached(out);
    NotFinished(out, report, ReportSection::kScan);
    const std::map<std::string, std::vector<std::uint32_t>> groups = LibrariesByName(report.libraries);
    if (groups.empty()) {
        if (report.Finished(ReportSection::kScan))
            out << "<p class=\"none\">No library found.</p>\n";
        out << "</section>\n";
        return;
    }
    out << "<table><tr><th>Library</th><th>Version</th><th>Folder</th></tr>\n";
    // Each distinct library's row is escaped once: a scan may list one library a million times.
    std::vector<std::string> rows(report.libraries.KindCount());
    for (const auto& [name, copies] : groups) {
        const std::string_view firstVersion = report.libraries[copies.front()].version;
        bool differs = std::any_of(copies.begin(), copies.end(), [&](std::uint32_t copy) {
            return report.libraries.KindAt(copy) != report.libraries.KindAt(copies.front()) &&
                   report.libraries[copy].version != firstVersion;
        });
        for (std::size_t i = 0; i < copies.size(); ++i) {
            out << "<tr" << (differs ? " class=\"differs\"" : "") << ">";
            if (i == 0)
                out << "<td rowspan=\"" << copies.size() << "\"><code>" << HtmlEscaped(name) << "</code>"
                    << (differs ? " <span class=\"mark\">&#8800; versions differ</span>" : "") << "</td>";
            std::string& row = rows[report.libraries.KindAt(copies[i])];
            if (row.empty()) {
                const LibraryList::Fields copy = report.libraries.Distinct(report.libraries.KindAt(copies[i]));
                row = "<td>" + HtmlEscaped(copy[1]) + "</td><td><code>" + HtmlEscaped(copy[2]) + "</code></td></tr>\n";
            }
            out << row;
        }
    }
    out << "</table>\n</section>\n";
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
    for (const Program& program : report.programs)
        out << "<tr><td><code>" << HtmlEscaped(program.name) << "</code></td><td><code>" << HtmlEscaped(program.folder)
            << "</code></td></tr>\n";
    out << "</table>\n</section>\n";
}

void WriteErrorsSection(std::ostream& out, const ParsedReport& report)
{
    if (report.errors.empty() && report.unrecognised.empty())
        return;
    Open(out, "errors", "Error lines");
    if (!report.errors.empty()) {
        out << "<pre>";
        for (const ReportLine& line : report.errors)
            out << HtmlEscaped(line.text) << "\n";
        out << "</pre>\n";
    }
    if (!report.unrecognised.empty()) {
        out << "<p>" << Count(report.unrecognised.size(), "line fits", "lines fit")
            << " nowhere in a report's layout:</p>\n<pre>";
        for (const ReportLine& line : report.unrecognised)
            out << "line " << line.number << ": " << HtmlEscaped(line.text) << "\n";
        out << "</pre>\n";
    }
    out << "</section>\n";
}
