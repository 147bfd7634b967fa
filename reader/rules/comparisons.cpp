/*
 * Splits a comparison text at commas and reads an operator off the front of each item. Each
 * operator and trimmed operand goes to a callback in written order. OrderPasses then turns a
 * three-way order into a verdict for one operator. Callers such as CountRange parse the operands
 * themselves and require every verdict to pass.
 */
#include "reader/rules/comparisons.h"

#include <utility>

#include "reader/rules/trimmed.h"

void ForEachComparison(std::string_view text, const std::function<void(CompareOp, std::string_view)>& take)
{
    // Two-character operators first, so that "<=" is not read as "<" followed by "=".
    static constexpr std::pair<std::string_view, CompareOp> kOps[] = {
        {"<=", CompareOp::kLessOrEqual}, {">=", CompareOp::kGreaterOrEqual}, {"==", CompareOp::kEqual},
        {"!=", CompareOp::kNotEqual},    {"<", CompareOp::kLess},            {">", CompareOp::kGreater},
        {"=", CompareOp::kEqual}};
    std::string_view rest = text;
    while (true) {
        // npos when no comma is left, so substr takes the rest and this item is the last; an empty
        // text or a trailing comma still hands on one empty operand.
        std::size_t comma = rest.find(',');
        std::string_view item = Trimmed(rest.substr(0, comma));
        // An item with no operator compares for equality, so "3" reads as "= 3".
        CompareOp op = CompareOp::kEqual;
        for (auto [spelling, candidate] : kOps)
            if (item.starts_with(spelling)) {
                op = candidate;
                item = Trimmed(item.substr(spelling.size()));
                break;
            }
        take(op, item);
        if (comma == std::string_view::npos)
            return;
        rest.remove_prefix(comma + 1);
    }
}

bool OrderPasses(CompareOp op, int order)
{
    switch (op) {
    case CompareOp::kLess: return order < 0;
    case CompareOp::kLessOrEqual: return order <= 0;
    case CompareOp::kGreater: return order > 0;
    case CompareOp::kGreaterOrEqual: return order >= 0;
    case CompareOp::kEqual: return order == 0;
    case CompareOp::kNotEqual: return order != 0;
    }
    // Reached only for a value outside the enumerators.
    return false;
}
