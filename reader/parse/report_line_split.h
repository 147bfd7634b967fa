#pragma once
#include <string>
#include <string_view>

// Cuts a report's deciphered bytes into its lines, as they stream in, in pieces of any size. Only
// CR LF ends a line: a lone CR or LF belongs to a settings file's text and stays in its line. The
// one definition of a report line's number: the parser and everything that reads a line back by its
// number count with this.
class ReportLineSplitter {
public:
    // Hands each finished line, without its CR LF, to take. A line that lies whole in the piece is
    // handed as a view into it, without a copy.
    template <typename Take>
    void Feed(std::string_view bytes, Take&& take)
    {
        std::size_t start = 0;
        for (std::size_t from = 0;;) {
            std::size_t end = bytes.find('\n', from);
            if (end == std::string_view::npos)
                break;
            from = end + 1;
            const bool crBefore = end > start ? bytes[end - 1] == '\r' : !partial_.empty() && partial_.back() == '\r';
            if (!crBefore)
                continue;
            if (partial_.empty()) {
                take(bytes.substr(start, end - 1 - start));
            } else {
                partial_.append(bytes.substr(start, end + 1 - start));
                partial_.resize(partial_.size() - 2);
                take(std::string_view(partial_));
                partial_.clear();
            }
            start = from;
        }
        partial_.append(bytes.substr(start));
    }

    // At the end: hands the unfinished last line, if there is one, and says whether there was.
    template <typename Take>
    bool Finish(Take&& take)
    {
        if (partial_.empty())
            return false;
        take(std::string_view(partial_));
        partial_.clear();
        return true;
    }

private:
    std::string partial_;  // the start of a line that the next piece finishes
};
