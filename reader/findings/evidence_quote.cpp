#include "reader/findings/evidence_quote.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <queue>

#include "reader/parse/report_line_decode.h"
#include "reader/parse/report_line_split.h"

namespace {

// The evidence lines of all findings in the order of their numbers: a merge of each finding's lines
// (in report order already; a finding whose lines are not gets an order of its own), so that the
// cost is that of the lines, with no list of every wanted number built.
class WantedLines {
public:
    explicit WantedLines(std::vector<Finding>& findings)
    {
        for (Finding& finding : findings) {
            if (finding.lines.empty())
                continue;
            Source source{&finding, {}};
            auto byNumber = [&](std::size_t a, std::size_t b) {
                return finding.lines[a].number < finding.lines[b].number;
            };
            std::vector<std::size_t> order(finding.lines.size());
            std::iota(order.begin(), order.end(), std::size_t{0});
            if (!std::is_sorted(order.begin(), order.end(), byNumber)) {
                std::stable_sort(order.begin(), order.end(), byNumber);
                source.order = std::move(order);
            }
            sources_.push_back(std::move(source));
        }
        for (std::size_t s = 0; s < sources_.size(); ++s)
            Push({0, s, 0});
    }

    // The number of the next line wanted; 0 when none is.
    std::size_t Next() const { return next_.empty() ? 0 : next_.top().number; }

    // The text of line Next(), for every evidence line with that number.
    void Quote(const std::string& text)
    {
        const std::size_t number = Next();
        while (!next_.empty() && next_.top().number == number) {
            Cursor cursor = next_.top();
            next_.pop();
            LineAt(cursor).text = text;
            Push({0, cursor.source, cursor.position + 1});
        }
    }

private:
    struct Source {
        Finding* finding;
        std::vector<std::size_t> order;  // empty: the lines are in report order
    };
    struct Cursor {
        std::size_t number;
        std::size_t source;
        std::size_t position;
        bool operator>(const Cursor& other) const { return number > other.number; }
    };

    ReportLine& LineAt(const Cursor& cursor)
    {
        const Source& source = sources_[cursor.source];
        return source.finding->lines[source.order.empty() ? cursor.position : source.order[cursor.position]];
    }

    // Line numbers count from 1: a line without one has no text to quote.
    void Push(Cursor cursor)
    {
        for (; cursor.position < sources_[cursor.source].finding->lines.size(); ++cursor.position) {
            cursor.number = LineAt(cursor).number;
            if (cursor.number != 0) {
                next_.push(cursor);
                return;
            }
        }
    }

    std::vector<Source> sources_;
    std::priority_queue<Cursor, std::vector<Cursor>, std::greater<Cursor>> next_;
};

}  // namespace

void QuoteEvidence(std::vector<Finding>& findings, unsigned codePage,
                   const std::function<std::string_view()>& nextPiece)
{
    WantedLines wanted(findings);
    if (!wanted.Next())
        return;
    ReportLineSplitter splitter;
    ReportLineDecoder decoder(codePage);
    std::size_t number = 0;
    auto take = [&](std::string_view line) {
        if (++number == wanted.Next())
            wanted.Quote(decoder.Utf8(line));
    };
    for (std::string_view piece; wanted.Next() && !(piece = nextPiece()).empty();)
        splitter.Feed(piece, take);
    if (wanted.Next())
        splitter.Finish(take);
}

void QuoteEvidence(std::vector<Finding>& findings, unsigned codePage, std::string_view bytes)
{
    bool given = false;
    QuoteEvidence(findings, codePage, [&] {
        std::string_view piece = given ? std::string_view{} : bytes;
        given = true;
        return piece;
    });
}
