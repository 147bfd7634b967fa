#pragma once
#include <charconv>
#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "reader/model/report_model.h"
#include "reader/outputs/json_output.h"
#include "reader/outputs/output_line_pieces.h"

// The pieces of a report's JSON that are written as they are made, never gathered: texts read back
// from the report, and lists of millions of lines.

// Escaped text gathers in a buffer of about this size before it goes to the stream, so that a text of
// millions of short lines costs neither an allocation nor a stream call per line.
inline constexpr std::size_t kWriteBufferBytes = 64 * 1024;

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

// Writes the buffer out once it holds kWriteBufferBytes.
void FlushWhenFull(std::ostream& out, std::string& buffer);

// Lines read back from the report in pieces (read hands them to its take, read as how says) as
// the inside of one JSON string, lines joined by CR LF, appended to buffer and written out as it
// fills: each piece's escaped form is the part of the whole text's (a piece holds whole characters,
// and line ends stand between whole lines), so a line as long as the report is never gathered.
using ReadBackPieces = std::function<void(const ReportLineSource::TakePiece&, ReadPiecesOf how)>;
void AppendReadBackTextJson(std::ostream& out, std::string& buffer, const LinePieceEscape& escape,
                            const ReadBackPieces& read);
// The same as a whole JSON string, quotes included, written to out.
void WriteReadBackTextJson(std::ostream& out, const LinePieceEscape& escape,
                           const ReadBackPieces& read);
// Writes ,"key":[{"line":N,"text":"..."},...] of lines kept by their numbers, each text read back in
// pieces.
void WriteReadBackLinesJson(std::ostream& out, std::string_view key, const ParsedReport& report,
                            const NumberRuns& numbers, const LinePieceEscape& escape);

// Writes ,"key":[...] for a scan list: each distinct item's object is made once (object(fields),
// its "line" last) and written with each line's number in place of its line.
template <typename List, typename Object>
void WriteItemsJson(std::ostream& out, std::string_view key, const List& items, Object&& object)
{
    std::vector<std::string> heads(items.KindCount());
    std::string buffer = "," + JsonLineText(nlohmann::ordered_json(key)) + ":[";
    buffer.reserve(kWriteBufferBytes + 4096);
    LineNumbers numbers;
    items.ForEachLine([&](std::size_t i, std::size_t line) {
        std::string& head = heads[items.KindAt(i)];
        if (head.empty()) {
            head = JsonLineText(object(items.Distinct(items.KindAt(i))));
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

