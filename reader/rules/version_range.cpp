/*
 * Parses dotted version numbers and version ranges, and tests report versions against them.
 * ForEachVersionNumber is the one splitter: ParseVersionNumbers collects its numbers, and
 * CompareVersions compares them one at a time against a bound without building a vector.
 * VersionRange::Parse turns each comparison into a Bound and, through Satisfiable, refuses a range
 * that no version fits. Contains then requires every bound to pass.
 */
#include "reader/rules/version_range.h"

#include <algorithm>
#include <charconv>


namespace {

// Hands each number of a version's text to take, in order; false for text that is not numbers
// separated by dots.
template <typename Take>
bool ForEachVersionNumber(std::string_view text, Take take)
{
    while (true) {
        std::size_t dot = text.find('.');
        std::string_view part = text.substr(0, dot);
        std::uint64_t number = 0;
        auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), number);
        // A part is refused when it is empty ("1..2", or a leading or trailing dot), when it has a
        // sign or any other non-digit ("1.2a"), or when it is beyond 64 bits, which from_chars
        // reports as result_out_of_range.
        if (part.empty() || error != std::errc() || end != part.data() + part.size())
            return false;
        take(number);
        if (dot == std::string_view::npos)
            return true;
        // dot + 1 also drops the separator itself; a trailing dot, as in "1.", leaves an empty
        // part that is then refused.
        text.remove_prefix(dot + 1);
    }
}

}  // namespace

std::optional<VersionNumbers> ParseVersionNumbers(std::string_view text)
{
    VersionNumbers numbers;
    if (!ForEachVersionNumber(text, [&](std::uint64_t number) { numbers.push_back(number); }))
        return std::nullopt;
    return numbers;
}

std::optional<int> CompareVersions(std::string_view version, const VersionNumbers& numbers)
{
    int order = 0;
    std::size_t i = 0;
    // Missing numbers count as 0, and only the first difference sets order. The walk still goes on
    // to the end, so the rest of the version's text is checked: "1.x" against 2 gives nothing, not
    // -1.
    auto compare = [&](std::uint64_t x) {
        std::uint64_t y = i < numbers.size() ? numbers[i] : 0;
        ++i;
        if (order == 0 && x != y)
            order = x < y ? -1 : 1;
    };
    if (!ForEachVersionNumber(version, compare))
        return std::nullopt;
    // When the bound has more numbers than the version, the version is padded with zeros: "5"
    // against 5.0.1 compares 0 with 1 and gives -1.
    while (order == 0 && i < numbers.size())
        compare(0);
    return order;
}

VersionRange VersionRange::Parse(std::string_view text)
{
    VersionRange range;
    ForEachComparison(text, [&](Op op, std::string_view item) {
        std::optional<VersionNumbers> version = ParseVersionNumbers(item);
        if (!version)
            throw VersionRangeError{item.empty() ? "a comparison without a version"
                                                 : "\"" + std::string(item) + "\" is not a version (numbers and dots)"};
        range.bounds_.push_back({op, std::move(*version)});
    });
    // A range such as ">= 5.1, < 5.0" parses comparison by comparison, but it is refused here.
    if (!range.Satisfiable())
        throw VersionRangeError{"no version is in it"};
    return range;
}

// Versions lie dense: between two of them there are always more ("1.0" < "1.0.0.0.1" < "1.0.0.1"),
// so the range is empty only when its bounds cross, or meet at a version a bound leaves out.
bool VersionRange::Satisfiable() const
{
    auto order = [](const VersionNumbers& a, const VersionNumbers& b) {
        for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
            std::uint64_t x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
            if (x != y)
                return x < y ? -1 : 1;
        }
        return 0;
    };
    auto contains = [&](const VersionNumbers& version) {
        std::string text;
        for (std::uint64_t number : version)
            text += (text.empty() ? "" : ".") + std::to_string(number);
        // An empty vector is written "0", which is the same version under zero padding, so
        // Contains always gets version text.
        return Contains(text.empty() ? "0" : text);
    };
    for (const Bound& bound : bounds_)
        if (bound.op == Op::kEqual)
            return contains(bound.version);
    // lowest starts at version 0, included, because no version is below it. highest has no value
    // until bounded is set by the first upper bound.
    VersionNumbers lowest{0}, highest;
    bool lowestIn = true, highestIn = false, bounded = false;
    for (const Bound& bound : bounds_) {
        if (bound.op == Op::kGreater || bound.op == Op::kGreaterOrEqual) {
            int o = order(bound.version, lowest);
            // Only the tighter lower bound is kept: a higher version, or the strict bound when
            // both are at the same version.
            if (o > 0 || (o == 0 && bound.op == Op::kGreater)) {
                lowest = bound.version;
                lowestIn = bound.op == Op::kGreaterOrEqual;
            }
        } else if (bound.op == Op::kLess || bound.op == Op::kLessOrEqual) {
            // The first upper bound always applies; after it, only a lower version, or a strict
            // bound at the same version, replaces it.
            int o = bounded ? order(bound.version, highest) : -1;
            if (o < 0 || (o == 0 && bound.op == Op::kLess)) {
                highest = bound.version;
                highestIn = bound.op == Op::kLessOrEqual;
                bounded = true;
            }
        }
    }
    if (!bounded)
        return true;
    int o = order(lowest, highest);
    // When the bounds differ, versions always lie between them. When they meet, the one version is
    // left only if both bounds include it and it passes the others, so ">= 5.0, <= 5.0, != 5.0" is
    // empty.
    return o < 0 || (o == 0 && lowestIn && highestIn && contains(lowest));
}

bool VersionRange::Contains(std::string_view version) const
{
    for (const Bound& bound : bounds_) {
        // Read from the text as it is compared: a report's many versions each cost no copy.
        std::optional<int> order = CompareVersions(version, bound.version);
        // A version that is not numbers gives nothing from CompareVersions and so falls outside
        // the range.
        if (!order || !OrderPasses(bound.op, *order))
            return false;
    }
    return true;
}
