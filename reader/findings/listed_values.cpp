/*
 * Joins values into one comma-separated phrase of at most kListedValues values.
 */
#include "reader/findings/listed_values.h"

std::string JoinedWithCommas(const std::vector<std::string>& values, std::size_t total)
{
    std::string joined;
    for (std::size_t i = 0; i < values.size() && i < kListedValues; ++i)
        joined += (joined.empty() ? "" : ", ") + values[i];
    // With 13 in total, ten values are listed and then " and 3 more" is added.
    if (total > kListedValues)
        joined += " and " + std::to_string(total - kListedValues) + " more";
    return joined;
}
