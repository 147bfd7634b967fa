#include "reader/outputs/json_output.h"

#include "reader/compare/report_sections.h"
#include "reader/model/header_fields.h"
#include "reader/outputs/json_findings.h"
#include "reader/outputs/json_streaming.h"
#include "reader/outputs/json_string.h"

namespace {

using Json = nlohmann::ordered_json;

std::string Dumped(const Json& value)
{
    return JsonLineText(value);
}

Json LineJson(const ReportLine& line)
{
    return {{"line", line.number}, {"text", line.text}};
}

Json LinesJson(const std::vector<ReportLine>& lines)
{
    Json array = Json::array();
    for (const ReportLine& line : lines)
        array.push_back(LineJson(line));
    return array;
}

Json HeaderJson(const ParsedReport& report)
{
    if (!report.header)
        return nullptr;
    const ReportHeader& h = *report.header;
    Json header = Json::object();
    for (const HeaderFieldSpec& field : kHeaderFields) {
        // A header cut short lacks its last fields.
        const HeaderField& value = h.*field.member;
        header[std::string(field.key)] = value.line ? Json(value.value) : Json(nullptr);
        if (field.member == &ReportHeader::windowsType)
            header["server"] = value.line ? Json(h.server) : Json(nullptr);
    }
    return header;
}

Json FolderJson(const FolderLine& folder)
{
    if (!folder.line)
        return nullptr;
    return {{"label", folder.label}, {"folder", folder.folder}, {"found", folder.found}, {"line", folder.line}};
}

// Writes each element of a list as it is made: a report may list millions of products or data
// folders, whose JSON objects would otherwise be held all at once.
template <typename Items, typename Element>
void WriteArray(std::ostream& out, const Items& items, Element&& element)
{
    std::string buffer = "[";
    bool firstItem = true;
    for (const auto& item : items) {
        if (!firstItem)
            buffer += ',';
        firstItem = false;
        buffer += Dumped(element(item));
        FlushWhenFull(out, buffer);
    }
    out << buffer << ']';
}

void WriteProductsJson(std::ostream& out, const ParsedReport& report)
{
    if (!report.products) {
        out << "null";
        return;
    }
    const std::vector<Product>& items = report.products->products;
    out << "{\"program_files\":" << Dumped(FolderJson(report.products->programFiles))
        // Read by the step line as the findings read it: the stage a run failed in lists no whole
        // outcome, whatever heading follows it.
        << ",\"no_products\":"
        << Dumped(report.Finished(ReportSection::kProducts) ? Json(items.empty()) : Json(nullptr)) << ",\"items\":";
    WriteArray(out, items, [](const Product& product) {
        return Json{{"path", product.path}, {"version", product.version}, {"line", product.line}};
    });
    out << '}';
}

void WriteDataFoldersJson(std::ostream& out, const ParsedReport& report)
{
    if (!report.Reached(ReportSection::kWriteTests)) {
        out << "null";
        return;
    }
    WriteArray(out, report.dataFolders, [](const DataFolder& folder) {
        Json item = FolderJson(folder.folder);
        item["steps"] = LinesJson(folder.steps);
        item["write_test"] = folder.verdict ? Json(WriteTestVerdictName(folder.writeTestOk)) : Json(nullptr);
        return item;
    });
}

Json VirtualStoreJson(const ParsedReport& report)
{
    if (!report.virtualStore)
        return nullptr;
    const VirtualStoreOutcome& outcome = *report.virtualStore;
    // A stage cut before its outcome line has no outcome, which is not "none".
    bool known = outcome.line || HoldsWholeSection(report, ReportSection::kVirtualStore);
    return {{"outcome", known ? Json(VirtualStoreKindName(outcome.kind)) : Json(nullptr)},
            {"path", outcome.line ? Json(outcome.path) : Json(nullptr)},
            {"line", outcome.line ? Json(outcome.line->number) : Json(nullptr)}};
}

// Writes "key":value, with the comma that separates it from the member before.
void Member(std::ostream& out, bool& first, std::string_view key, const Json& value)
{
    out << (first ? "{" : ",") << Dumped(Json(key)) << ":" << Dumped(value);
    first = false;
}

}  // namespace

void WriteJsonLine(std::ostream& out, const std::string& file, const ParsedReport& report,
                   const std::vector<Finding>& findings)
{
    bool first = true;
    const LinePieceEscape escape(JsonStringTable(report.codePage), AppendJsonStringBody);
    Member(out, first, "schema_version", kJsonSchemaVersion);
    Member(out, first, "file", file);
    Member(out, first, "status", StatusName(report.status));
    // A failed run whose report is also cut short says both: its status stays run-failed.
    Member(out, first, "cut_short", report.cutShort);
    Member(out, first, "reached", SectionName(report.lastSection));
    Member(out, first, "codepage", report.codePage);
    Member(out, first, "codepage_source", CodePageSourceName(report.codePageSource));
    Member(out, first, "header", HeaderJson(report));
    // A failed run's message whole, read back: the parsed report holds only its beginning.
    out << ",\"run_error\":";
    if (report.runError) {
        out << "{\"step\":" << Dumped(Json(report.runError->step.text)) << ",\"error\":";
        WriteReadBackTextJson(out, escape, [&](const ReportLineSource::TakePiece& take, ReadPiecesOf how) {
            ReadRunErrorMessagePieces(report, take, how);
        });
        out << "}";
    } else {
        out << "null";
    }
    out << ",\"products\":";
    WriteProductsJson(out, report);
    out << ",\"data_folders\":";
    WriteDataFoldersJson(out, report);
    Member(out, first, "virtualstore", VirtualStoreJson(report));

    // Settings files may be large: each file's text is written out on its own, not gathered first.
    out << ",\"settings_files\":";
    if (report.Reached(ReportSection::kSettingsFiles)) {
        out << "[";
        for (std::size_t i = 0; i < report.settingsFiles.size(); ++i) {
            const SettingsFile& settings = report.settingsFiles[i];
            std::string members = Dumped({{"name", settings.name}, {"read", settings.read}, {"line", settings.line}});
            members.pop_back();  // the closing brace: the text follows
            out << (i ? "," : "") << members << ",\"text\":";
            if (settings.read)
                WriteReadBackTextJson(out, escape, [&](const ReportLineSource::TakePiece& take, ReadPiecesOf how) {
                    ReadSettingsTextPieces(report, settings, take, std::numeric_limits<std::size_t>::max(), how);
                });
            else
                out << "null";
            out << "}";
        }
        out << "]";
    } else {
        out << "null";
    }

    if (report.Reached(ReportSection::kScan)) {
        WriteItemsJson(out, "libraries", report.libraries, [](const LibraryList::Fields& library) {
            return Json{{"name", library[0]}, {"version", library[1]}, {"folder", library[2]}, {"line", 0}};
        });
        WriteItemsJson(out, "programs", report.programs, [](const ProgramList::Fields& program) {
            return Json{{"name", program[0]}, {"folder", program[1]}, {"line", 0}};
        });
        WriteReadBackLinesJson(out, "errors", report, report.errors, escape);
    } else {
        out << ",\"libraries\":null,\"programs\":null,\"errors\":null";
    }
    WriteFindingsJson(out, report, findings);
    WriteReadBackLinesJson(out, "unrecognised_lines", report, report.unrecognised, escape);
    out << "}\n";
}

void WriteJsonFailureLine(std::ostream& out, const std::string& file, std::string_view status,
                          const std::string& reason)
{
    Json object = {{"schema_version", kJsonSchemaVersion},
                   {"file", file},
                   {"status", status},
                   {"reason", reason},
                   {"findings", Json::array()}};
    out << Dumped(object) << "\n";
}
