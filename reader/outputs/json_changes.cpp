/*
 * Writes the comparison of two reports as one JSON object on one line: the schema version, each
 * report's file, status, reached section and performed-on value, the sections not compared, and
 * then the changes. The small parts are built as ordered_json and dumped through JsonLineText. The
 * changes are written by ChangesJson straight into a string buffer as ForEachChange hands them
 * over, and that buffer goes to the stream whenever it reaches kPieceBytes.
 */
#include "reader/outputs/json_changes.h"

#include "reader/outputs/json_output.h"
#include "reader/outputs/json_string.h"

namespace {

using Json = nlohmann::ordered_json;

// What is written is handed to the stream in pieces of about this size: a comparison of a million
// changed lines is written as it is found, never held.
constexpr std::size_t kPieceBytes = 64 * 1024;

// A missing value becomes JSON null, not an absent key, so every object keeps the same keys.
Json Optional(const std::optional<std::string>& value)
{
    return value ? Json(*value) : Json(nullptr);
}

Json ReportJson(const ComparedReport& compared)
{
    const ParsedReport& report = compared.report;
    std::optional<std::string> performedOn;
    // performed_on stays null when the report has no header or its header has no line for that
    // field.
    if (report.header && report.header->performedOn.line)
        performedOn = report.header->performedOn.value;
    // ordered_json keeps these keys in the order they are written here.
    return {{"file", compared.file},
            {"status", StatusName(report.status)},
            {"reached", SectionName(report.lastSection)},
            {"performed_on", Optional(performedOn)}};
}

Json NotComparedJson(const std::vector<NotCompared>& sections)
{
    Json array = Json::array();
    for (const NotCompared& section : sections)
        array.push_back({{"section", section.section}, {"reason", section.reason}});
    return array;
}

// The changes written straight into a buffer, as JsonLineText would write them.
class ChangesJson {
public:
    explicit ChangesJson(std::ostream& out) : out_(out) {}

    void Write(const Change& change)
    {
        // anyChange_ puts the comma before every change but the first.
        buffer_ += anyChange_ ? ",{\"section\":" : "{\"section\":";
        anyChange_ = true;
        String(change.section);
        buffer_ += ",\"kind\":";
        String(change.kind);
        buffer_ += ",\"item\":";
        String(change.item);
        buffer_ += ",\"old\":";
        Optional(change.oldValue);
        buffer_ += ",\"new\":";
        Optional(change.newValue);
        buffer_ += ",\"lines\":[";
        bool anyLine = false;
        // A change without line detail gets an empty lines array.
        if (change.lines)
            change.lines([&](LineChange::Kind kind, std::size_t line, std::string_view text) {
                buffer_ += anyLine ? ",{\"kind\":" : "{\"kind\":";
                anyLine = true;
                buffer_ += kind == LineChange::Kind::kRemoved ? "\"removed\"" : "\"added\"";
                buffer_ += ",\"line\":";
                buffer_ += std::to_string(line);
                buffer_ += ",\"text\":";
                String(text);
                buffer_ += '}';
                // Checked after each line as well, so a single change with a million changed lines
                // is handed on in pieces, never held whole.
                HandOnFullPiece();
            });
        buffer_ += "]}";
        HandOnFullPiece();
    }

    // Hands on whatever is buffered; it is needed once after the last change, or that tail is
    // never written.
    void Finish()
    {
        out_ << buffer_;
        buffer_.clear();
    }

private:
    void String(std::string_view text)
    {
        buffer_ += '"';
        AppendJsonStringBody(text, buffer_);
        buffer_ += '"';
    }
    void Optional(const std::optional<std::string>& value)
    {
        if (value)
            String(*value);
        else
            buffer_ += "null";
    }
    void HandOnFullPiece()
    {
        // Pieces end only at change or line boundaries, so every piece but the last is at least
        // kPieceBytes long.
        if (buffer_.size() >= kPieceBytes)
            Finish();
    }

    std::ostream& out_;
    std::string buffer_;
    bool anyChange_ = false;
};

}  // namespace

void WriteChangesJson(std::ostream& out, const ComparedReport& oldReport, const ComparedReport& newReport,
                      const Comparison& comparison)
{
    out << "{\"schema_version\":" << kJsonSchemaVersion << ",\"old\":" << JsonLineText(ReportJson(oldReport))
        << ",\"new\":" << JsonLineText(ReportJson(newReport))
        << ",\"not_compared\":" << JsonLineText(NotComparedJson(comparison.NotComparedSections()))
        << ",\"changes\":[";
    ChangesJson changes(out);
    comparison.ForEachChange([&](const Change& change) { changes.Write(change); });
    // Must come before the closing brackets, which would otherwise land ahead of changes still in
    // the buffer.
    changes.Finish();
    out << "]}\n";
}
