#pragma once
#include <string>
#include <string_view>

#include "reader/store/store_database.h"

// A text read back from the report line by line, each line in pieces, stored as its lines joined by
// CR LF: hands the stored text on in pieces, so that neither a line nor the text is ever gathered.
class JoinedLinePieces {
public:
    explicit JoinedLinePieces(const TakeText& take) : take_(take) {}
    // The next piece of the line under way, ends set for its last; a piece holds whole characters.
    void Piece(std::string_view piece, bool ends);

private:
    const TakeText& take_;
    std::string stored_;  // the piece as stored, reused piece after piece
    bool firstLine_ = true;
    bool lineBegins_ = true;
};
