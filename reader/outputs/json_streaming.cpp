/*
 * Streams read-back report text into JSON through one buffer, which goes to the stream whenever it
 * reaches kWriteBufferBytes. AppendReadBackTextJson escapes each piece and joins lines with an
 * escaped CR LF. The two write functions put the JSON around that text and hand the stream what is
 * left.
 */
#include "reader/outputs/json_streaming.h"


void FlushWhenFull(std::ostream& out, std::string& buffer)
{
    if (buffer.size() >= kWriteBufferBytes) {
        out << buffer;
        buffer.clear();
    }
}

void AppendReadBackTextJson(std::ostream& out, std::string& buffer, const LinePieceEscape& escape,
                            const ReadBackPieces& read)
{
    bool firstLine = true;
    bool lineBegins = true;
    auto take = [&](std::size_t, std::string_view piece, bool ends) {
        // A piece that begins a line, other than the first, is preceded by an escaped CR LF, so
        // the lines "a" and "b" give a\r\nb; pieces of one line are joined with nothing between
        // them.
        if (lineBegins && !firstLine)
            buffer += "\\r\\n";
        firstLine = false;
        // This piece ending its line makes the next piece the start of a new one.
        lineBegins = ends;
        escape.Append(piece, buffer);
        FlushWhenFull(out, buffer);
    };
    read(take, escape.How());
}

void WriteReadBackTextJson(std::ostream& out, const LinePieceEscape& escape,
                           const ReadBackPieces& read)
{
    std::string buffer = "\"";
    // The extra room holds a piece that is appended before the size is checked.
    buffer.reserve(kWriteBufferBytes + 4096);
    AppendReadBackTextJson(out, buffer, escape, read);
    buffer += '"';
    out << buffer;
}

void WriteReadBackLinesJson(std::ostream& out, std::string_view key, const ParsedReport& report,
                            const NumberRuns& numbers, const LinePieceEscape& escape)
{
    std::string buffer = "," + JsonLineText(nlohmann::ordered_json(key)) + ":[";
    buffer.reserve(kWriteBufferBytes + 4096);
    LineNumbers lineNumbers;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::size_t number = numbers[i];
        // The comma goes only between entries; LineNumbers carries its digits from one number to
        // the next.
        buffer += i ? ",{\"line\":" : "{\"line\":";
        lineNumbers.Append(number, buffer);
        buffer += ",\"text\":\"";
        AppendReadBackTextJson(out, buffer, escape, [&](const ReportLineSource::TakePiece& take, ReadPiecesOf how) {
            // A report without lines still gets an entry, with "text":"".
            if (report.lines)
                (report.lines.get()->*how)(number, number, take);
        });
        buffer += "\"}";
    }
    buffer += ']';
    out << buffer;
}
