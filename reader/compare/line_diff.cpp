#include "reader/compare/line_diff.h"

#include <algorithm>
#include <cstdint>
#include <functional>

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

// The changes as the hashes tell them, in the order of a walk through both texts (numbers only):
// lines are matched by their hashes, so that two large texts need not be held to be compared.
std::vector<LineChange> HashDiff(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b)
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

    std::vector<LineChange> changes;
    auto removed = [&](std::size_t i) { changes.push_back({LineChange::Kind::kRemoved, head + i + 1, {}}); };
    auto added = [&](std::size_t j) { changes.push_back({LineChange::Kind::kAdded, head + j + 1, {}}); };

    // The longest common subsequence takes time and memory n * m: a settings file can be as large
    // as the report, so past kLineDiffCells the middles are shown as replaced whole (still every
    // differing line, only not the fewest).
    if (n == 0 || m == 0 || n > kLineDiffCells / m) {
        for (std::size_t i = 0; i < n; ++i)
            removed(i);
        for (std::size_t j = 0; j < m; ++j)
            added(j);
        return changes;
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
    return changes;
}

}  // namespace

std::vector<LineChange> LineDiff(const std::vector<std::uint64_t>& beforeHashes, const ReadLine& before,
                                 const std::vector<std::uint64_t>& afterHashes, const ReadLine& after)
{
    std::vector<LineChange> byHash = HashDiff(beforeHashes, afterHashes);
    // One walk through both texts in step, as the hash diff went: a line the hashes call removed or
    // added is quoted, any other is one of a matched pair, which must be the same bytes as well.
    std::vector<LineChange> changes;
    changes.reserve(byHash.size());
    auto next = byHash.begin();
    std::size_t i = 1;
    std::size_t j = 1;
    while (i <= beforeHashes.size() || j <= afterHashes.size()) {
        if (next != byHash.end() && next->line == (next->kind == LineChange::Kind::kRemoved ? i : j)) {
            const bool removed = next->kind == LineChange::Kind::kRemoved;
            next->text = removed ? before(i++) : after(j++);
            changes.push_back(std::move(*next++));
            continue;
        }
        const std::string_view was = before(i);
        const std::string_view now = after(j);
        if (was != now) {
            changes.push_back({LineChange::Kind::kRemoved, i, std::string(was)});
            changes.push_back({LineChange::Kind::kAdded, j, std::string(now)});
        }
        ++i, ++j;
    }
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
    LineHasher hasher;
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
