/*
 * Parses a count range into one bound per comparison and answers whether a count, or every count
 * from one on, lies within all of them. Parse refuses a range no count can meet, using
 * Satisfiable's short search.
 */
#include "reader/rules/count_range.h"

#include <algorithm>
#include <charconv>
#include <limits>


CountRange CountRange::Parse(std::string_view text)
{
    CountRange range;
    ForEachComparison(text, [&](Op op, std::string_view item) {
        std::uint64_t count = 0;
        // Each operand must be a whole decimal number with nothing after it; "-1", "+3" and "3x"
        // all fail.
        auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), count);
        if (item.empty() || error != std::errc() || end != item.data() + item.size())
            throw CountRangeError{item.empty() ? "a comparison without a count"
                                               : "\"" + std::string(item) + "\" is not a count (a whole number)"};
        range.bounds_.push_back({op, count});
    });
    if (!range.Satisfiable())
        throw CountRangeError{"no count is in it"};
    return range;
}

bool CountRange::Contains(std::uint64_t count) const
{
    return std::all_of(bounds_.begin(), bounds_.end(), [&](const Bound& bound) {
        // Converts the unsigned comparison to the -1, 0 or 1 that OrderPasses takes.
        return OrderPasses(bound.op, count < bound.count ? -1 : count > bound.count ? 1 : 0);
    });
}

bool CountRange::ContainsFrom(std::uint64_t count) const
{
    // Besides holding now, no bound may cap the count from above. For "!= 5", ContainsFrom(3)
    // fails because 5 lies ahead, while ContainsFrom(6) holds.
    return Contains(count) && std::all_of(bounds_.begin(), bounds_.end(), [&](const Bound& bound) {
               switch (bound.op) {
               case Op::kLess:
               case Op::kLessOrEqual:
               case Op::kEqual: return false;
               case Op::kNotEqual: return bound.count < count;
               default: return true;
               }
           });
}

// The lowest and highest counts the bounds leave, then the first of them no "!=" rules out.
bool CountRange::Satisfiable() const
{
    constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t lowest = 0, highest = kMost;
    std::size_t excluded = 0;
    for (const Bound& bound : bounds_) {
        switch (bound.op) {
        case Op::kLess:
            // "< 0" leaves no count, and "> max" below likewise, which also keeps the ±1 from
            // wrapping.
            if (bound.count == 0)
                return false;
            highest = std::min(highest, bound.count - 1);
            break;
        case Op::kLessOrEqual: highest = std::min(highest, bound.count); break;
        case Op::kGreater:
            if (bound.count == kMost)
                return false;
            lowest = std::max(lowest, bound.count + 1);
            break;
        case Op::kGreaterOrEqual: lowest = std::max(lowest, bound.count); break;
        case Op::kEqual:
            lowest = std::max(lowest, bound.count);
            highest = std::min(highest, bound.count);
            break;
        case Op::kNotEqual: ++excluded; break;
        }
    }
    // Each "!=" rules out at most one count, so at most excluded + 1 counts are tried. For ">= 2,
    // != 2, != 3" it tries 2, 3 and 4 and finds 4.
    for (std::uint64_t count = lowest; count <= highest && count - lowest <= excluded; ++count) {
        if (Contains(count))
            return true;
        // Stops at the top count so that ++count cannot wrap to 0.
        if (count == kMost)
            break;
    }
    return false;
}
