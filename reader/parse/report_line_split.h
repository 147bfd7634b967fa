#pragma once
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

// Cuts a report's deciphered bytes into its lines, as they stream in, in pieces of any size. Only
// CR LF ends a line: a lone CR or LF belongs to a settings file's text and stays in its line. The
// one definition of a report line's number: the parser and everything that reads a line back by its
// number count with this.
//
// A splitter told a longest line holds no more of a line than that: a longer one is handed as its
// first heldBytes bytes, and Cut() says so (a report can hold a line of any length: a binary file
// named .INI is one line of its whole size).
// The most of a line that the parse, the code page's guess and the evidence quotes hold: more than
// the longest line the program writes outside a settings file's text (a path of 32,767 UTF-16 units
// in UTF-8, with its line's words).
inline constexpr std::size_t kLongestLineHeld = 128 * 1024;

class ReportLineSplitter {
public:
    static constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max() / 2;

    explicit ReportLineSplitter(std::size_t heldBytes = kWhole) : heldBytes_(heldBytes) {}

    // Takes the next finished line, without its CR LF, from the front of piece, which it advances:
    // true with line set, or false when piece is used up (its rest waits for the next piece). A line
    // that lies whole in the piece is a view into it, without a copy; line lasts until the next call.
    bool Next(std::string_view& piece, std::string_view& line)
    {
        if (lineInPartial_) {
            partial_.clear();
            lineInPartial_ = false;
        }
        cut_ = false;
        for (std::size_t from = 0;;) {
            const std::size_t end = piece.find('\n', from);
            if (end == std::string_view::npos) {
                Hold(piece);
                piece = {};
                return false;
            }
            from = end + 1;
            const bool crBefore = end > 0 ? piece[end - 1] == '\r' : lastHeldCr_;
            if (!crBefore)
                continue;
            if (partial_.empty() && !skipping_) {
                line = piece.substr(0, end - 1);
                if (line.size() > heldBytes_) {
                    line = line.substr(0, heldBytes_);
                    cut_ = true;
                }
            } else {
                Hold(piece.substr(0, end + 1));
                line = HeldLine(2);
                lineInPartial_ = true;
            }
            lastHeldCr_ = false;
            piece.remove_prefix(from);
            return true;
        }
    }

    // Whether the line handed last went on past the bytes handed.
    bool Cut() const { return cut_; }

    // Hands each finished line of the piece to take.
    template <typename Take>
    void Feed(std::string_view bytes, Take&& take)
    {
        for (std::string_view line; Next(bytes, line);)
            take(line);
    }

    // At the end: hands the unfinished last line, if there is one, and says whether there was.
    template <typename Take>
    bool Finish(Take&& take)
    {
        if (lineInPartial_) {
            partial_.clear();
            lineInPartial_ = false;
        }
        cut_ = false;
        if (partial_.empty() && !skipping_)
            return false;
        take(HeldLine(0));
        partial_.clear();
        lastHeldCr_ = false;
        return true;
    }

private:
    // Holds bytes of an unfinished line (its line end included) as far as heldBytes_ and the two
    // bytes of a line end go; past that, only whether the last byte seen was a CR.
    void Hold(std::string_view bytes)
    {
        if (bytes.empty())
            return;
        lastHeldCr_ = bytes.back() == '\r';
        if (skipping_)
            return;
        const std::size_t room = heldBytes_ + 2 - partial_.size();
        if (bytes.size() > room) {
            bytes = bytes.substr(0, room);
            skipping_ = true;
        }
        partial_.append(bytes);
    }

    // The line held, without the ending bytes that its end took (a cut line: its first heldBytes_).
    std::string_view HeldLine(std::size_t ending)
    {
        if (!skipping_)
            partial_.resize(partial_.size() - ending);
        // An unended line has no line end to take the two bytes held past heldBytes_.
        if (skipping_ || partial_.size() > heldBytes_) {
            partial_.resize(heldBytes_);
            cut_ = true;
        }
        skipping_ = false;
        return partial_;
    }

    std::size_t heldBytes_;
    std::string partial_;  // the start of a line that the next piece finishes
    bool lineInPartial_ = false;  // partial_ holds the line handed last, not a line's start
    bool skipping_ = false;       // the line held goes on past what partial_ holds
    bool lastHeldCr_ = false;     // the last byte of the line so far was a CR
    bool cut_ = false;
};

// The last line of a report cut inside it, without the start of the line end it may have been cut
// in: a cut between CR and LF leaves a whole line, or no text at all.
inline std::string_view WithoutLineEndStart(std::string_view unended)
{
    return unended.ends_with('\r') ? unended.substr(0, unended.size() - 1) : unended;
}
