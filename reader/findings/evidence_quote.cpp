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
            Source source{&finding, {}, ShownLines(finding)};
            auto byNumber = [&](std::size_t a, std::size_t b) {
                return finding.lines.NumberAt(a) < finding.lines.NumberAt(b);
            };
            std::vector<std::size_t> order = source.shown;
            if (order.empty()) {
                order.resize(finding.lines.size());
                std::iota(order.begin(), order.end(), std::size_t{0});
            }
            if (!std::is_sorted(order.begin(), order.end(), byNumber) || !source.shown.empty()) {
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
            SetText(cursor, text);
            Push({0, cursor.source, cursor.position + 1});
        }
    }

private:
    struct Source {
        Finding* finding;
        std::vector<std::size_t> order;  // the lines to quote in report order; empty: all, as they stand
        std::vector<std::size_t> shown;  // a grouped finding's lines shown on their own
    };

    // The lines of a grouped finding that stand for their group: a group's other lines are read
    // back only by an output that lists them.
    static std::vector<std::size_t> ShownLines(const Finding& finding)
    {
        std::vector<std::size_t> shown;
        for (const EvidenceGroup& group : finding.groups)
            shown.push_back(group.first);
        return shown;
    }
    std::size_t Count(const Source& source) const
    {
        return source.order.empty() ? source.finding->lines.size() : source.order.size();
    }
    struct Cursor {
        std::size_t number;
        std::size_t source;
        std::size_t position;
        bool operator>(const Cursor& other) const { return number > other.number; }
    };

    std::size_t IndexAt(const Cursor& cursor) const
    {
        const Source& source = sources_[cursor.source];
        return source.order.empty() ? cursor.position : source.order[cursor.position];
    }
    std::size_t NumberAt(const Cursor& cursor) const
    {
        return sources_[cursor.source].finding->lines.NumberAt(IndexAt(cursor));
    }
    void SetText(const Cursor& cursor, const std::string& text)
    {
        sources_[cursor.source].finding->lines.SetText(IndexAt(cursor), text);
    }

    // Line numbers count from 1: a line without one has no text to quote.
    void Push(Cursor cursor)
    {
        for (; cursor.position < Count(sources_[cursor.source]); ++cursor.position) {
            cursor.number = NumberAt(cursor);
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
    // A line longer than the parse holds is quoted as its beginning.
    ReportLineSplitter splitter(kLongestLineHeld);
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

void VisitEvidenceTexts(const Finding& finding, const ReportLineSource* lines,
                        const std::function<void(std::size_t index, const ReportLineView& line)>& visit,
                        std::size_t endIndex)
{
    const EvidenceLines& evidence = finding.lines;
    const std::size_t count = std::min(evidence.size(), endIndex);
    auto visitHeld = [&](std::size_t i) {
        const std::string* quoted = evidence.TextAt(i);
        visit(i, {evidence.NumberAt(i), quoted ? std::string_view(*quoted) : std::string_view()});
    };
    bool sorted = true, allQuoted = true;
    for (std::size_t i = 0; i < count; ++i) {
        sorted &= i == 0 || evidence.NumberAt(i - 1) <= evidence.NumberAt(i);
        allQuoted &= evidence.NumberAt(i) == 0 || evidence.TextAt(i) != nullptr;
    }
    if (!lines || allQuoted) {
        for (std::size_t i = 0; i < count; ++i)
            visitHeld(i);
    } else if (sorted) {
        // Each stretch of lines without a gap is read in one go; reading goes on forward only.
        for (std::size_t i = 0; i < count;) {
            if (evidence.NumberAt(i) == 0 || evidence.TextAt(i)) {
                visitHeld(i);
                ++i;
                continue;
            }
            std::size_t end = i + 1;
            while (end < count && evidence.NumberAt(end) <= evidence.NumberAt(end - 1) + 1)
                ++end;
            std::size_t at = i;
            lines->ReadHeld(evidence.NumberAt(i), evidence.NumberAt(end - 1), kLongestLineHeld, [&](std::size_t number, std::string_view text) {
                for (; at < end && evidence.NumberAt(at) == number; ++at) {
                    const std::string* quoted = evidence.TextAt(at);
                    visit(at, {number, quoted ? std::string_view(*quoted) : text});
                }
            });
            for (; at < end; ++at)  // lines past the report's end
                visitHeld(at);
            i = end;
        }
    } else {
        // Rare (a rule's lines are sorted too): each line read on its own.
        for (std::size_t i = 0; i < count; ++i) {
            if (evidence.TextAt(i) || !evidence.NumberAt(i)) {
                visitHeld(i);
                continue;
            }
            bool read = false;
            lines->ReadHeld(evidence.NumberAt(i), evidence.NumberAt(i), kLongestLineHeld, [&](std::size_t number, std::string_view text) {
                read = true;
                visit(i, {number, text});
            });
            if (!read)
                visitHeld(i);
        }
    }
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
