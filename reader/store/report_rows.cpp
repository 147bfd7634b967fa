/*
 * Turns a parsed report into rows. The reports row is inserted first, and the id it returns keys
 * every other table. When the insert gives no id because that sha256 is stored already, nothing
 * else is written. Child tables follow in a fixed order. Rows of repeated kinds go through
 * RowBatch, and long or numerous texts are read back from the report piece by piece.
 */
#include "reader/store/report_rows.h"

#include <limits>

#include "reader/compare/report_sections.h"
#include "reader/model/header_fields.h"
#include "reader/rules/version_range.h"
#include "reader/store/long_text.h"
#include "reader/store/row_batch.h"
#include "reader/store/settings_rows.h"

namespace {

// Gives the empty StoreValue rather than an empty text when present is false.
StoreValue OptionalText(bool present, std::string_view text)
{
    return present ? StoreText(text) : StoreValue{};
}

std::string ReportInsert()
{
    std::string columns = "sha256, status, cut_short, reached, line_count, codepage, codepage_source, "
                          "program_version_1, program_version_2, program_version_3, program_version_4, server, "
                          "run_error_step, run_error_message, stored_at, reader_version";
    for (const HeaderFieldSpec& field : kHeaderFields)
        columns += ", " + std::string(field.key);
    std::string parameters;
    // The 16 must match the fixed columns above and the sixteen values WriteReportRow pushes
    // before the header fields, in that order; with three header fields this gives $1 through $19.
    for (std::size_t i = 1; i <= 16 + kHeaderFields.size(); ++i)
        parameters += (i > 1 ? ", $" : "$") + std::to_string(i);
    // A report another load stored meanwhile gives no row: its id is not this load's to fill.
    return "INSERT INTO reports (" + columns + ") VALUES (" + parameters +
           ") ON CONFLICT (sha256) DO NOTHING RETURNING id";
}

// A failed run's whole message, read back: the parsed report holds only its beginning.
void WriteRunErrorMessage(StoreDatabase& database, std::int64_t id, const ParsedReport& report)
{
    // Without a failed run, the column keeps the empty value the insert gave it.
    if (!report.runError)
        return;
    database.WriteText("reports", "run_error_message", id, [&](const TakeText& take) {
        // JoinedLinePieces puts CR LF between lines, so the message is stored joined without any
        // line being held whole; the callback's first argument is unused.
        JoinedLinePieces message(take);
        ReadRunErrorMessagePieces(report,
                                  [&](std::size_t, std::string_view piece, bool ends) { message.Piece(piece, ends); });
    });
}

std::optional<std::int64_t> WriteReportRow(StoreDatabase& database, const std::string& sha256,
                                           const ParsedReport& report, const LoadFacts& load)
{
    // Built once on first use, since the statement depends only on kHeaderFields.
    static const std::string insert = ReportInsert();
    const bool hasHeader = report.header.has_value();
    StoreValues values{sha256,
                       std::string(StatusName(report.status)),
                       StoreFlag(report.cutShort),
                       std::string(SectionName(report.lastSection)),
                       StoreNumber(report.lineCount),
                       StoreNumber(report.codePage),
                       std::string(CodePageSourceName(report.codePageSource))};
    // Without a program version line, four default values keep the later values aligned with the
    // insert's parameters.
    if (hasHeader && report.header->programVersion.line)
        AppendVersionNumbers(report.header->programVersion.value, values);
    else
        values.resize(values.size() + 4);
    // Whether the server flag is stored depends on the Windows type line being present, not on the
    // flag.
    values.push_back(hasHeader && report.header->windowsType.line ? StoreFlag(report.header->server) : StoreValue{});
    values.push_back(OptionalText(report.runError.has_value(), report.runError ? report.runError->step.text : ""));
    values.push_back(StoreValue{});  // a failed run's message: written after, in pieces
    values.push_back(load.time);
    values.push_back(load.readerVersion);
    for (const HeaderFieldSpec& field : kHeaderFields) {
        // field.member picks this field out of the header; without a header every field column
        // gets the empty value.
        const HeaderField* value = hasHeader ? &(*report.header.*field.member) : nullptr;
        values.push_back(OptionalText(value && value->line, value ? value->value : ""));
    }
    // With ON CONFLICT DO NOTHING, a report stored already returns no row, so no id.
    return database.QueryNumber(insert, values);
}

void WriteProducts(StoreDatabase& database, std::int64_t id, const ParsedReport& report)
{
    if (!report.products)
        return;
    for (const Product& product : report.products->products) {
        StoreValues values{id, StoreText(product.path), StoreText(product.version)};
        AppendVersionNumbers(product.version, values);
        values.push_back(StoreNumber(product.line));
        database.Execute("INSERT INTO products (report_id, path, version, version_1, version_2, version_3, version_4, "
                         "line) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
                         values);
    }
}

void WriteDataFolders(StoreDatabase& database, std::int64_t id, const ParsedReport& report)
{
    for (std::size_t position = 0; position < report.dataFolders.size(); ++position) {
        const DataFolder& folder = report.dataFolders[position];
        // The folder's index is its position, which its step rows repeat to refer back to it.
        database.Execute("INSERT INTO data_folders (report_id, position, label, folder, found, write_test, line) "
                         "VALUES ($1, $2, $3, $4, $5, $6, $7)",
                         {id, StoreNumber(position), StoreText(folder.folder.label), StoreText(folder.folder.folder),
                          StoreFlag(folder.folder.found), std::string(WriteTestOutcomeName(folder)),
                          StoreNumber(folder.folder.line)});
        RowBatch steps(database, "write_test_steps", "report_id, data_folder_position, line, text", 4);
        for (const ReportLine& step : folder.steps)
            steps.Add({id, StoreNumber(position), StoreNumber(step.number), StoreText(step.text)});
        steps.Finish();
    }
}

void WriteVirtualStore(StoreDatabase& database, std::int64_t id, const ParsedReport& report)
{
    if (!report.virtualStore)
        return;
    const VirtualStoreOutcome& outcome = *report.virtualStore;
    // A stage cut before its outcome line has no outcome, which is not "none".
    const bool known = outcome.line || HoldsWholeSection(report, ReportSection::kVirtualStore);
    database.Execute("INSERT INTO virtualstore (report_id, outcome, path, line) VALUES ($1, $2, $3, $4)",
                     {id, known ? StoreValue{std::string(VirtualStoreKindName(outcome.kind))} : StoreValue{},
                      OptionalText(outcome.line.has_value(), outcome.path),
                      outcome.line ? StoreNumber(outcome.line->number) : StoreValue{}});
}

// One row per line of the scan; each distinct item's values made once.
void WriteScan(StoreDatabase& database, std::int64_t id, const ParsedReport& report)
{
    RowBatch libraryRows(database, "libraries", "report_id, name, version, version_1, version_2, version_3, version_4, "
                                                "folder, line", 9);
    // One cached row per distinct kind, empty until the kind's first line: name, version, numbers
    // and folder are made once, and only the last value, the line, changes.
    std::vector<StoreValues> libraries(report.libraries.KindCount());
    report.libraries.ForEachLine([&](std::size_t i, std::size_t line) {
        StoreValues& values = libraries[report.libraries.KindAt(i)];
        if (values.empty()) {
            const LibraryList::Fields& library = report.libraries.Distinct(report.libraries.KindAt(i));
            values = {id, StoreText(library[0]), StoreText(library[1])};
            AppendVersionNumbers(library[1], values);
            values.push_back(StoreText(library[2]));
            values.emplace_back();
        }
        values.back() = StoreNumber(line);
        libraryRows.Add(values);
    });
    libraryRows.Finish();
    RowBatch programRows(database, "programs", "report_id, name, folder, line", 4);
    std::vector<StoreValues> programs(report.programs.KindCount());
    report.programs.ForEachLine([&](std::size_t i, std::size_t line) {
        StoreValues& values = programs[report.programs.KindAt(i)];
        if (values.empty()) {
            const ProgramList::Fields& program = report.programs.Distinct(report.programs.KindAt(i));
            // The fourth value is the line's placeholder, overwritten per row below.
            values = {id, StoreText(program[0]), StoreText(program[1]), StoreValue{}};
        }
        values.back() = StoreNumber(line);
        programRows.Add(values);
    });
    programRows.Finish();
    // Read back from the report one by one: a scan may hold a million of them.
    ReadNumberedLines(report, report.errors, [&](std::size_t number, std::string_view text) {
        // One statement per error line, the view copied into a string value.
        database.Execute("INSERT INTO scan_errors (report_id, line, text) VALUES ($1, $2, $3)",
                         {id, StoreNumber(number), StoreText(std::string(text))});
    });
}

void WriteFindings(StoreDatabase& database, std::int64_t id, const std::vector<Finding>& findings)
{
    // The index is the finding's position, repeated by its finding_lines rows.
    for (std::size_t position = 0; position < findings.size(); ++position) {
        const Finding& finding = findings[position];
        database.Execute("INSERT INTO findings (report_id, position, code, severity, message, link) "
                         "VALUES ($1, $2, $3, $4, $5, $6)",
                         {id, StoreNumber(position), StoreText(finding.code),
                          std::string(SeverityName(finding.severity)), StoreText(finding.message),
                          OptionalText(!finding.link.empty(), finding.link)});
        RowBatch lines(database, "finding_lines", "report_id, finding_position, line", 3);
        finding.lines.ForEachNumber(
            [&](std::size_t, std::size_t number) { lines.Add({id, StoreNumber(position), StoreNumber(number)}); });
        lines.Finish();
    }
}

}  // namespace

void AppendVersionNumbers(std::string_view version, StoreValues& values)
{
    // A version that does not parse gives four empty values. Otherwise the first four numbers are
    // used and missing ones become 0, so exactly four values are appended: numbers 7, 1, 4 give 7,
    // 1, 4, 0.
    std::optional<VersionNumbers> numbers = ParseVersionNumbers(version);
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint64_t number = numbers && i < numbers->size() ? (*numbers)[i] : 0;
        values.push_back(numbers ? StoreNumber(number) : StoreValue{});
    }
}

std::optional<std::int64_t> WriteReportRows(StoreDatabase& database, const std::string& sha256,
                                            const ParsedReport& report, const std::vector<Finding>& findings,
                                            const LoadFacts& load)
{
    // Every other table needs this id, so no id ends the write here.
    std::optional<std::int64_t> id = WriteReportRow(database, sha256, report, load);
    if (!id)
        return std::nullopt;
    WriteRunErrorMessage(database, *id, report);
    WriteProducts(database, *id, report);
    WriteDataFolders(database, *id, report);
    WriteVirtualStore(database, *id, report);
    WriteSettingsFiles(database, *id, report);
    WriteScan(database, *id, report);
    WriteFindings(database, *id, findings);
    return id;
}
