#pragma once
#include <string_view>

// Cuts a report's deciphered bytes into its lines as ReportLineSplitter does (only CR LF ends a
// line; an unended last line is a line too), but hands each line in pieces as the bytes stream in,
// so that a line of any length is never gathered: for those who read a line whole (a settings text
// written out, compared or looked into).
class ReportLinePieceSplitter {
public:
    // Takes the next piece of the line under way from the front of bytes, which it advances: true
    // with piece set (a view into bytes, or a CR held from the piece before) and ends telling
    // whether the line ends after it, or false when bytes is used up. A CR that ends bytes is held
    // back until the next bytes tell whether an LF follows it.
    bool Next(std::string_view& bytes, std::string_view& piece, bool& ends)
    {
        if (bytes.empty())
            return false;
        if (crHeld_) {
            crHeld_ = false;
            ends = bytes.front() == '\n';
            if (ends) {
                bytes.remove_prefix(1);
                piece = {};
                begun_ = false;
            } else {
                piece = kCr;
            }
            return true;
        }
        for (std::size_t from = 0;;) {
            const std::size_t end = bytes.find('\n', from);
            if (end == std::string_view::npos)
                break;
            if (end > 0 && bytes[end - 1] == '\r') {
                piece = bytes.substr(0, end - 1);
                bytes.remove_prefix(end + 1);
                ends = true;
                begun_ = false;
                return true;
            }
            from = end + 1;
        }
        begun_ = true;
        piece = bytes;
        bytes = {};
        if (piece.back() == '\r') {
            crHeld_ = true;
            piece.remove_suffix(1);
        }
        ends = false;
        return !piece.empty();
    }

    // At the end of the bytes: true with the unended last line's last piece (a CR held, or empty)
    // when a line was begun.
    bool Finish(std::string_view& piece)
    {
        const bool begun = begun_;
        piece = crHeld_ ? kCr : std::string_view{};
        crHeld_ = begun_ = false;
        return begun;
    }

private:
    static constexpr std::string_view kCr = "\r";
    bool crHeld_ = false;  // the last byte seen, a CR, is not handed yet: it may begin the line end
    bool begun_ = false;   // bytes of a line not yet ended were seen
};
