#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "reader/codepage/code_page.h"
#include "reader/codepage/single_byte_table.h"
#include "reader/model/report_model.h"

// A report line's pieces, read back from the report, as one output escapes them: its escape
// function applied to the converted text, or for a single-byte code page the line's bytes through
// a table built from that function, converted and escaped by one lookup a byte with no second
// decoding. Either way the same bytes: the table holds each byte's character as escape writes it.
class LinePieceEscape {
public:
    // table: FormedSingleByteTable of escape in the report's code page (nothing for other code pages).
    LinePieceEscape(std::optional<SingleByteTable> table, CharacterForm escape)
        : table_(std::move(table)), escape_(escape)
    {
    }

    // How the lines are read back for Append: as the report's bytes for the table, else converted.
    ReadPiecesOf How() const { return table_ ? &ReportLineSource::ReadBytePieces : &ReportLineSource::ReadPieces; }
    // Appends a piece read as How says, escaped.
    void Append(std::string_view piece, std::string& out) const
    {
        if (table_)
            table_->Append(piece, out);
        else
            escape_(piece, out);
    }

private:
    std::optional<SingleByteTable> table_;
    CharacterForm escape_;
};
