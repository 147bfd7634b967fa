#pragma once
#include <string>
#include <string_view>

// Cuts a report's deciphered bytes into its lines, as they stream in, in pieces of any size. Only
// CR LF ends a line: a lone CR or LF belongs to a settings file's text and stays in its line. The
// one definition of a report line's number: the parser and everything that reads a line back by its
// number count with this.
class ReportLineSplitter {
public:
    // Takes the next finished line, without its CR LF, from the front of piece, which it advances:
    // true with line set, or false when piece is used up (its rest waits for the next piece). A line
    // that lies whole in the piece is a view into it, without a copy; line lasts until the next call.
    bool Next(std::string_view& piece, std::string_view& line)
    {
        if (lineInPartial_) {
            partial_.clear();
            lineInPartial_ = false;
        }
        for (std::size_t from = 0;;) {
            const std::size_t end = piece.find('\n', from);
            if (end == std::string_view::npos) {
                partial_.append(piece);
                piece = {};
                return false;
            }
            from = end + 1;
            const bool crBefore = end > 0 ? piece[end - 1] == '\r' : !partial_.empty() && partial_.back() == '\r';
            if (!crBefore)
                continue;
            if (partial_.empty()) {
                line = piece.substr(0, end - 1);
            } else {
                partial_.append(piece.substr(0, end + 1));
                partial_.resize(partial_.size() - 2);
                line = partial_;
                lineInPartial_ = true;
            }
            piece.remove_prefix(from);
            return true;
        }
    }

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
        if (partial_.empty())
            return false;
        take(std::string_view(partial_));
        partial_.clear();
        return true;
    }

private:
    std::string partial_;  // the start of a line that the next piece finishes
    bool lineInPartial_ = false;  // partial_ holds the line handed last, not a line's start
};

// The last line of a report cut inside it, without the start of the line end it may have been cut
// in: a cut between CR and LF leaves a whole line, or no text at all.
inline std::string_view WithoutLineEndStart(std::string_view unended)
{
    return unended.ends_with('\r') ? unended.substr(0, unended.size() - 1) : unended;
}
