#include "reader/rules/version_range.h"

#include <algorithm>
#include <charconv>

#include "reader/rules/trimmed.h"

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
        if (part.empty() || error != std::errc() || end != part.data() + part.size())
            return false;
        take(number);
        if (dot == std::string_view::npos)
            return true;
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
    auto compare = [&](std::uint64_t x) {
        std::uint64_t y = i < numbers.size() ? numbers[i] : 0;
        ++i;
        if (order == 0 && x != y)
            order = x < y ? -1 : 1;
    };
    if (!ForEachVersionNumber(version, compare))
        return std::nullopt;
    while (order == 0 && i < numbers.size())
        compare(0);
    return order;
}

VersionRange VersionRange::Parse(std::string_view text)
{
    VersionRange range;
    std::string_view rest = text;
    while (true) {
        std::size_t comma = rest.find(',');
        std::string_view item = Trimmed(rest.substr(0, comma));
        Op op = Op::kEqual;
        // Two-character operators first, so that "<=" is not read as "<" followed by "=".
        static constexpr std::pair<std::string_view, Op> kOps[] = {
            {"<=", Op::kLessOrEqual}, {">=", Op::kGreaterOrEqual}, {"==", Op::kEqual}, {"!=", Op::kNotEqual},
            {"<", Op::kLess},         {">", Op::kGreater},         {"=", Op::kEqual}};
        for (auto [spelling, candidate] : kOps)
            if (item.starts_with(spelling)) {
                op = candidate;
                item = Trimmed(item.substr(spelling.size()));
                break;
            }
        std::optional<VersionNumbers> version = ParseVersionNumbers(item);
        if (!version)
            throw VersionRangeError{item.empty() ? "a comparison without a version"
                                                 : "\"" + std::string(item) + "\" is not a version (numbers and dots)"};
        range.bounds_.push_back({op, std::move(*version)});
        if (comma == std::string_view::npos)
            return range;
        rest.remove_prefix(comma + 1);
    }
}

bool VersionRange::Contains(std::string_view version) const
{
    for (const Bound& bound : bounds_) {
        // Read from the text as it is compared: a report's many versions each cost no copy.
        std::optional<int> order = CompareVersions(version, bound.version);
        if (!order)
            return false;
        bool holds = false;
        switch (bound.op) {
        case Op::kLess: holds = *order < 0; break;
        case Op::kLessOrEqual: holds = *order <= 0; break;
        case Op::kGreater: holds = *order > 0; break;
        case Op::kGreaterOrEqual: holds = *order >= 0; break;
        case Op::kEqual: holds = *order == 0; break;
        case Op::kNotEqual: holds = *order != 0; break;
        }
        if (!holds)
            return false;
    }
    return true;
}
