#include "reader/rules/version_range.h"

#include <algorithm>
#include <charconv>

#include "reader/rules/trimmed.h"

std::optional<VersionNumbers> ParseVersionNumbers(std::string_view text)
{
    VersionNumbers numbers;
    while (true) {
        std::size_t dot = text.find('.');
        std::string_view part = text.substr(0, dot);
        std::uint64_t number = 0;
        auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), number);
        if (part.empty() || error != std::errc() || end != part.data() + part.size())
            return std::nullopt;
        numbers.push_back(number);
        if (dot == std::string_view::npos)
            return numbers;
        text.remove_prefix(dot + 1);
    }
}

int CompareVersions(const VersionNumbers& a, const VersionNumbers& b)
{
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        std::uint64_t x = i < a.size() ? a[i] : 0;
        std::uint64_t y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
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
    std::optional<VersionNumbers> numbers = ParseVersionNumbers(version);
    if (!numbers)
        return false;
    for (const Bound& bound : bounds_) {
        int order = CompareVersions(*numbers, bound.version);
        bool holds = false;
        switch (bound.op) {
        case Op::kLess: holds = order < 0; break;
        case Op::kLessOrEqual: holds = order <= 0; break;
        case Op::kGreater: holds = order > 0; break;
        case Op::kGreaterOrEqual: holds = order >= 0; break;
        case Op::kEqual: holds = order == 0; break;
        case Op::kNotEqual: holds = order != 0; break;
        }
        if (!holds)
            return false;
    }
    return true;
}
