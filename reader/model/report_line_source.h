#pragma once
#include <cstddef>
#include <functional>
#include <string_view>

// A report's lines read again from the report by their numbers, as UTF-8 in its code page: the
// parsed report keeps where a text stands, not the text, and an output reads it back as it writes
// it (deciphering again costs far less than holding a report's text).
class ReportLineSource {
public:
    using Take = std::function<void(std::size_t number, std::string_view text)>;
    // A line in pieces, first to last, its last piece (possibly empty) with ends set: a line may be
    // as long as the report (a binary file named .INI is one line), and is never gathered. A piece
    // holds whole characters only, and lasts until the next one is handed.
    using TakePiece = std::function<void(std::size_t number, std::string_view piece, bool ends)>;

    virtual ~ReportLineSource() = default;

    // Pulls lines one piece at a time, for a reader that takes two texts side by side: StartPieces
    // places the reading at line first (numbers from 1), converted or as the report's bytes; each
    // NextPiece then hands the next piece of the lines up to last, and false once last has ended.
    // Reading goes on from where it stopped when first lies after it, and starts again from the
    // report's beginning only when it does not. A source holds one reading at a time.
    virtual void StartPieces(std::size_t first, bool convert) const = 0;
    virtual bool NextPiece(std::size_t last, std::size_t& number, std::string_view& piece, bool& ends) const = 0;

    // Hands lines first to last (both included) to take, in order, each in pieces.
    void ReadPieces(std::size_t first, std::size_t last, const TakePiece& take) const;
    // The same with each line's bytes as the report holds them, in its code page, unconverted: two
    // texts of one code page with equal bytes are equal texts. A piece may end inside a character.
    void ReadBytePieces(std::size_t first, std::size_t last, const TakePiece& take) const;

    // The same, each line whole: for lines the program writes (bounded), or where a caller bounds
    // what it keeps of them itself; a settings text's line may be of any length.
    void Read(std::size_t first, std::size_t last, const Take& take) const;
    void ReadBytes(std::size_t first, std::size_t last, const Take& take) const;
    // Each line's beginning, its first held bytes converted as the parse converts a line it cuts
    // (a character cut comes out as U+FFFD): what a quote or a search keeps of a line.
    virtual void ReadHeld(std::size_t first, std::size_t last, std::size_t held, const Take& take) const = 0;

    // Ends the reading in progress, freeing what it holds; the next Read starts from the beginning.
    // For a reader that is done with the report while the next one starts from an earlier line.
    virtual void EndReading() const {}
};
