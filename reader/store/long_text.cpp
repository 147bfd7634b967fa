#include "reader/store/long_text.h"

void JoinedLinePieces::Piece(std::string_view piece, bool ends)
{
    if (lineBegins_ && !firstLine_)
        take_("\r\n");
    firstLine_ = lineBegins_ = false;
    if (!piece.empty()) {
        // Each piece holds whole characters: stored piece by piece, it comes out as stored whole.
        stored_.clear();
        AppendStoreText(stored_, piece);
        take_(stored_);
    }
    lineBegins_ = ends;
}
