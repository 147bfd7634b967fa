#pragma once
#include <functional>
#include <string_view>

// Comparisons as support writes them for versions and counts: joined by commas, all of which must
// hold, each an operator (<, <=, >, >=, = or ==, !=; none means =) before what it compares with.
enum class CompareOp { kLess, kLessOrEqual, kGreater, kGreaterOrEqual, kEqual, kNotEqual };

// Calls take(op, operand) for each comparison, the operand without the blanks around it.
void ForEachComparison(std::string_view text, const std::function<void(CompareOp, std::string_view)>& take);

// Whether a value whose order against the operand is order (-1, 0 or 1) passes the comparison.
bool OrderPasses(CompareOp op, int order);
