#include "reader/outputs/json_output.h"

#include <algorithm>
#include <charconv>

#include "reader/base/control_escape.h"
#include "reader/compare/report_sections.h"
#include "reader/findings/evidence_quote.h"
#include "reader/model/header_fields.h"
#include "reader/outputs/json_string.h"
#include "report_format/report_lines.h"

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

Json ProductsJson(const ParsedReport& report)
{
    if (!report.products)
        return nullptr;
    Json items = Json::array();
    for (const Product& product : report.products->products)
        items.push_back({{"path", product.path}, {"version", product.version}, {"line", product.line}});
    return {{"program_files", FolderJson(report.products->programFiles)},
            // Read by the step line as the findings read it: the stage a run failed in lists no
            // whole outcome, whatever heading follows it.
            {"no_products", report.Finished(ReportSection::kProducts) ? Json(items.empty()) : Json(nullptr)},
            {"items", items}};
}

Json DataFoldersJson(const ParsedReport& report)
{
    if (!report.Reached(ReportSection::kWriteTests))
        return nullptr;
    Json folders = Json::array();
    for (const DataFolder& folder : report.dataFolders) {
        Json verdict = nullptr;
        if (folder.verdict)
            verdict = WriteTestVerdictName(folder.writeTestOk);
        Json item = FolderJson(folder.folder);
        item["steps"] = LinesJson(folder.steps);
        item["write_test"] = verdict;
        folders.push_back(item);
    }
    return folders;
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

// Escaped text gathers in a buffer of about this size before it goes to the stream, so that a text of
// millions of short lines costs neither an allocation nor a stream call per line.
constexpr std::size_t kWriteBufferBytes = 64 * 1024;

// Line numbers written one after the other: a list of millions of lines mostly counts up by one, and
// the next number's digits are the last one's with one added, without a division per digit.
class LineNumbers {
public:
    void Append(std::size_t number, std::string& out)
    {
        if (number != last_ + 1 || length_ == 0) {
            length_ = static_cast<std::size_t>(std::to_chars(digits_, digits_ + sizeof digits_, number).ptr - digits_);
        } else {
            std::size_t at = length_;
            while (at > 0 && digits_[at - 1] == '9')
                digits_[--at] = '0';
            if (at > 0) {
                ++digits_[at - 1];
            } else {  // 99 -> 100
                digits_[0] = '1';
                digits_[length_++] = '0';
            }
        }
        last_ = number;
        out.append(digits_, length_);
    }

private:
    char digits_[24];
    std::size_t length_ = 0;
    std::size_t last_ = 0;
};

void FlushWhenFull(std::ostream& out, std::string& buffer)
{
    if (buffer.size() >= kWriteBufferBytes) {
        out << buffer;
        buffer.clear();
    }
}

// Lines read back from the report (read hands them to its take, read as how says) as one JSON string,
// joined by CR LF and written a line at a time: each line's escaped form is the part of the whole
// text's (line ends stand between whole lines). A single-byte code page's lines go from their bytes
// through the table; the others are converted first.
void WriteReadBackTextJson(std::ostream& out, const std::optional<SingleByteTable>& table,
                           const std::function<void(const ReportLineSource::Take&, ReadLinesOf how)>& read)
{
    std::string buffer = "\"";
    buffer.reserve(kWriteBufferBytes + 4096);
    bool firstLine = true;
    auto take = [&](std::size_t, std::string_view line) {
        if (!firstLine)
            buffer += "\\r\\n";
        firstLine = false;
        if (table)
            table->Append(line, buffer);
        else
            AppendJsonStringBody(line, buffer);
        FlushWhenFull(out, buffer);
    };
    read(take, table ? &ReportLineSource::ReadBytes : &ReportLineSource::Read);
    buffer += '"';
    out << buffer;
}

// Appends a line's object, {"line":N,"text":"..."}, after a comma unless it is the first, as
// JsonLineText would write it.
void AppendLineObject(std::size_t number, std::string_view text, bool first, LineNumbers& numbers, std::string& buffer)
{
    buffer += std::string_view(",{\"line\":").substr(first ? 1 : 0);
    numbers.Append(number, buffer);
    buffer += ",\"text\":\"";
    AppendJsonStringBody(text, buffer);
    buffer += "\"}";
}

// Writes ,"key":[...] of lines read back by their numbers, straight into a buffer: a scan may print
// millions of error lines, and an object made and dumped for each costs more than reading them.
void WriteNumberedLinesJson(std::ostream& out, std::string_view key, const ParsedReport& report,
                            const NumberRuns& lines)
{
    std::string buffer = "," + Dumped(Json(key)) + ":[";
    buffer.reserve(kWriteBufferBytes + 4096);
    LineNumbers numbers;
    bool first = true;
    ReadNumberedLines(report, lines, [&](std::size_t number, std::string_view text) {
        AppendLineObject(number, text, first, numbers, buffer);
        first = false;
        FlushWhenFull(out, buffer);
    });
    buffer += ']';
    out << buffer;
}

// Writes ,"key":[...] for a scan list: each distinct item's object is made once (object(fields),
// its "line" last) and written with each line's number in place of its line.
template <typename List, typename Object>
void WriteItemsJson(std::ostream& out, std::string_view key, const List& items, Object&& object)
{
    std::vector<std::string> heads(items.KindCount());
    std::string buffer = "," + Dumped(Json(key)) + ":[";
    buffer.reserve(kWriteBufferBytes + 4096);
    LineNumbers numbers;
    items.ForEachLine([&](std::size_t i, std::size_t line) {
        std::string& head = heads[items.KindAt(i)];
        if (head.empty()) {
            head = Dumped(object(items.Distinct(items.KindAt(i))));
            head.resize(head.size() - 2);  // "0}": the line's number and the brace follow
        }
        if (i)
            buffer += ',';
        buffer += head;
        numbers.Append(line, buffer);
        buffer += '}';
        FlushWhenFull(out, buffer);
    });
    buffer += ']';
    out << buffer;
}

// The lines of the drive scan's libraries and programs as an evidence line's JSON from its text on
// (,"text":"..."}), each distinct item's made once: a finding over a library found in a million places
// quotes its few distinct lines a million times. The parse split an item from its line exactly (its
// parts make the line again), so the line made of them is the report's own text, byte for byte.
class ScanLineStrings {
public:
    explicit ScanLineStrings(const ParsedReport& report)
        : report_(report), libraries_(report.libraries.KindCount()), programs_(report.programs.KindCount())
    {
    }

    // The text member of the line of that number; nullptr when it is no library or program of the
    // scan. Numbers asked in rising order cost no search while they stay in one run of lines.
    const std::string* TextMember(std::size_t number)
    {
        if (std::optional<std::uint32_t> kind = KindAt(report_.libraries, libraryLines_, number))
            return Made(libraries_[*kind], [&] {
                const LibraryList::Fields library = report_.libraries.Distinct(*kind);
                return LibraryFoundLine<char>(library[0], library[1], library[2]);
            });
        if (std::optional<std::uint32_t> kind = KindAt(report_.programs, programLines_, number))
            return Made(programs_[*kind], [&] {
                const ProgramList::Fields program = report_.programs.Distinct(*kind);
                return ProgramFoundLine<char>(program[0], program[1]);
            });
        return nullptr;
    }

    // Whether every evidence line of the finding that has a number is such a line.
    bool HoldsAll(const Finding& finding)
    {
        bool all = true;
        finding.lines.ForEachNumber(
            [&](std::size_t, std::size_t number) { all = all && (number == 0 || TextMember(number)); });
        return all;
    }

private:
    template <typename Items>
    static std::optional<std::uint32_t> KindAt(const Items& items, std::optional<NumberRuns::Span>& run,
                                               std::size_t number)
    {
        if (!run || !run->Holds(number))
            run = items.LinesHolding(number);
        return run ? std::optional<std::uint32_t>(items.KindAt(run->IndexOf(number))) : std::nullopt;
    }

    template <typename Line>
    static const std::string* Made(std::string& string, Line&& line)
    {
        if (string.empty()) {
            string = ",\"text\":\"";
            AppendJsonStringBody(line(), string);
            string += "\"}";
        }
        return &string;
    }

    const ParsedReport& report_;
    std::vector<std::string> libraries_;
    std::vector<std::string> programs_;
    std::optional<NumberRuns::Span> libraryLines_;  // the run of lines last looked in
    std::optional<NumberRuns::Span> programLines_;
};

// The findings, each evidence line with its text read back from the report when it was not quoted
// (a scan line's made once for its item); written straight into one buffer, as JsonLineText would
// write them (a report may have many).
void WriteFindingsJson(std::ostream& out, const ParsedReport& report, const std::vector<Finding>& findings)
{
    ScanLineStrings scanLines(report);
    LineNumbers numbers;
    std::string buffer = ",\"findings\":[";
    auto string = [&](std::string_view text) {
        buffer += '"';
        AppendJsonStringBody(text, buffer);
        buffer += '"';
    };
    for (std::size_t f = 0; f < findings.size(); ++f) {
        const Finding& finding = findings[f];
        buffer += f ? ",{\"code\":" : "{\"code\":";
        string(finding.code);
        buffer += ",\"severity\":";
        string(SeverityName(finding.severity));
        buffer += ",\"message\":";
        string(finding.message);
        buffer += ",\"lines\":[";
        if (scanLines.HoldsAll(finding)) {
            finding.lines.ForEachNumber([&](std::size_t i, std::size_t number) {
                if (number != 0) {
                    buffer += std::string_view(",{\"line\":").substr(i ? 0 : 1);
                    numbers.Append(number, buffer);
                    buffer += *scanLines.TextMember(number);
                } else {
                    AppendLineObject(number, finding.lines[i].text, i == 0, numbers, buffer);
                }
                FlushWhenFull(out, buffer);
            });
        } else {
            VisitEvidenceTexts(finding, report.lines.get(), [&](std::size_t index, const ReportLineView& line) {
                AppendLineObject(line.number, line.text, index == 0, numbers, buffer);
                FlushWhenFull(out, buffer);
            });
        }
        buffer += "],\"link\":";
        if (finding.link.empty())
            buffer += "null";
        else
            string(finding.link);
        buffer += '}';
    }
    buffer += ']';
    out << buffer;
}

}  // namespace

// The writer leaves DEL, the C1 controls, the line and paragraph separators (U+2028, U+2029: line
// ends to some consumers, which must still see one object per line) and the bidirectional controls
// as they are; each becomes a \u escape, which stands for the same text.
std::string JsonLineText(const nlohmann::ordered_json& value)
{
    std::string dumped = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    // Only these bytes can begin what is escaped below; most texts hold none, and go out as dumped.
    auto mayBeginEscape = [](char byte) {
        unsigned char c = static_cast<unsigned char>(byte);
        return c == 0x7F || c == 0xC2 || c == 0xD8 || c == 0xE2;
    };
    if (std::none_of(dumped.begin(), dumped.end(), mayBeginEscape))
        return dumped;
    std::string text;
    text.reserve(dumped.size());
    auto escape = [&](unsigned code) {
        text += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            text += "0123456789abcdef"[(code >> shift) & 0xF];
    };
    for (std::size_t i = 0; i < dumped.size(); ++i) {
        auto at = [&](std::size_t k) { return k < dumped.size() ? static_cast<unsigned char>(dumped[k]) : 0u; };
        unsigned c = at(i);
        unsigned code = 0;
        std::size_t length = 1;
        if (c == 0x7F) {
            code = c;
        } else if (c == 0xC2 && at(i + 1) >= 0x80 && at(i + 1) <= 0x9F) {
            code = at(i + 1), length = 2;
        } else if (c == 0xD8 && at(i + 1) == 0x9C) {
            code = 0x061C, length = 2;
        } else if (c == 0xE2 && (at(i + 1) == 0x80 || at(i + 1) == 0x81) && at(i + 2) >= 0x80 && at(i + 2) <= 0xBF) {
            unsigned candidate = 0x2000 + ((at(i + 1) & 0x3F) << 6) + (at(i + 2) & 0x3F);
            if (IsEscapedCodePoint(candidate))
                code = candidate, length = 3;
        }
        if (code == 0) {
            text += static_cast<char>(c);
            continue;
        }
        escape(code);
        i += length - 1;
    }
    return text;
}

void WriteJsonLine(std::ostream& out, const std::string& file, const ParsedReport& report,
                   const std::vector<Finding>& findings)
{
    bool first = true;
    const std::optional<SingleByteTable> table = JsonStringTable(report.codePage);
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
        WriteReadBackTextJson(out, table, [&](const ReportLineSource::Take& take, ReadLinesOf how) {
            ReadRunErrorMessage(report, take, how);
        });
        out << "}";
    } else {
        out << "null";
    }
    Member(out, first, "products", ProductsJson(report));
    Member(out, first, "data_folders", DataFoldersJson(report));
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
                WriteReadBackTextJson(out, table, [&](const ReportLineSource::Take& take, ReadLinesOf how) {
                    ReadSettingsText(report, settings, take, std::numeric_limits<std::size_t>::max(), how);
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
        WriteNumberedLinesJson(out, "errors", report, report.errors);
    } else {
        out << ",\"libraries\":null,\"programs\":null,\"errors\":null";
    }
    WriteFindingsJson(out, report, findings);
    WriteNumberedLinesJson(out, "unrecognised_lines", report, report.unrecognised);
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
