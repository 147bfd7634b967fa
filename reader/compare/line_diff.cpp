#include "reader/compare/line_diff.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "reader/compare/line_hash.h"
#include "reader/model/report_model.h"

namespace {

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    if (text.empty())
        return lines;
    for (std::size_t at = 0;;) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(at));
            return lines;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
}

}  // namespace

std::vector<LineRun> HashDiff(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b)
{
    // An edit to a settings file usually touches a few lines: the equal lines at both ends are set
    // aside in linear time, and only the middles between them are matched.
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    const std::size_t n = a.size() - head - tail;
    const std::size_t m = b.size() - head - tail;

    std::vector<LineRun> runs;
    auto differs = [&](LineChange::Kind kind, std::size_t middleLine) {
        const std::size_t line = head + middleLine + 1;
        if (!runs.empty() && runs.back().kind == kind && runs.back().first + runs.back().count == line)
            ++runs.back().count;
        else
            runs.push_back({kind, line, 1});
    };
    auto removed = [&](std::size_t i) { differs(LineChange::Kind::kRemoved, i); };
    auto added = [&](std::size_t j) { differs(LineChange::Kind::kAdded, j); };

    // The longest common subsequence takes time and memory n * m: a settings file can be as large
    // as the report, so past kLineDiffCells the middles are shown as replaced whole (still every
    // differing line, only not the fewest).
    if (n == 0 || m == 0 || n > kLineDiffCells / m) {
        if (n)
            runs.push_back({LineChange::Kind::kRemoved, head + 1, n});
        if (m)
            runs.push_back({LineChange::Kind::kAdded, head + 1, m});
        return runs;
    }
    // common[i][j]: the longest common subsequence of the middles' lines from i and from j on.
    std::vector<std::uint32_t> common((n + 1) * (m + 1), 0);
    auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return common[i * (m + 1) + j]; };
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            at(i, j) = a[head + i] == b[head + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[head + i] == b[head + j]) {
            ++i, ++j;
        } else if (i < n && (j == m || at(i + 1, j) >= at(i, j + 1))) {
            removed(i++);
        } else {
            added(j++);
        }
    }
    return runs;
}

void WalkLineDiff(const std::vector<LineRun>& runs, std::size_t beforeLines, const ReadLine& before,
                  std::size_t afterLines, const ReadLine& after, const TakeLineChange& take)
{
    // One walk through both texts in step, as the hash diff went: a line of a run is handed on, any
    // other is one of a matched pair, which must be the same bytes as well.
    auto next = runs.begin();
    std::size_t i = 1;
    std::size_t j = 1;
    while (i <= beforeLines || j <= afterLines) {
        if (next != runs.end() && next->first == (next->kind == LineChange::Kind::kRemoved ? i : j)) {
            const bool removed = next->kind == LineChange::Kind::kRemoved;
            std::size_t& line = removed ? i : j;
            for (std::size_t k = 0; k < next->count; ++k, ++line)
                take(next->kind, line, removed ? before(line) : after(line));
            ++next;
            continue;
        }
        if (i > beforeLines || j > afterLines)
            throw std::logic_error("line runs that do not fit the texts they were made of");
        const std::string_view was = before(i);
        const std::string_view now = after(j);
        if (was != now) {
            take(LineChange::Kind::kRemoved, i, was);
            take(LineChange::Kind::kAdded, j, now);
        }
        ++i, ++j;
    }
}

std::vector<LineChange> LineDiff(const std::vector<std::uint64_t>& beforeHashes, const ReadLine& before,
                                 const std::vector<std::uint64_t>& afterHashes, const ReadLine& after)
{
    std::vector<LineChange> changes;
    WalkLineDiff(HashDiff(beforeHashes, afterHashes), beforeHashes.size(), before, afterHashes.size(), after,
                 [&](LineChange::Kind kind, std::size_t line, std::string_view text) {
                     changes.push_back({kind, line, std::string(text)});
                 });
    return changes;
}

bool SameLines(std::size_t count, const ReadLine& a, const ReadLine& b)
{
    for (std::size_t number = 1; number <= count; ++number)
        if (a(number) != b(number))
            return false;
    return true;
}

std::uint64_t LineHash(std::string_view line)
{
    LinePieceHash hasher;
    hasher.Add(line);
    return hasher.Value();
}

std::vector<LineChange> LineDiff(std::string_view before, std::string_view after)
{
    const std::vector<std::string_view> a = SplitLines(before);
    const std::vector<std::string_view> b = SplitLines(after);
    auto hashes = [](const std::vector<std::string_view>& lines) {
        std::vector<std::uint64_t> hashes;
        hashes.reserve(lines.size());
        for (std::string_view line : lines)
            hashes.push_back(LineHash(line));
        return hashes;
    };
    auto reader = [](const std::vector<std::string_view>& lines) {
        return [&lines](std::size_t number) { return lines[number - 1]; };
    };
    return LineDiff(hashes(a), reader(a), hashes(b), reader(b));
}
