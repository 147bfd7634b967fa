#pragma once
#include <cstddef>
#include <string>
#include <vector>

// A message lists this many values at most, then says how many more there are: a finding over
// thousands of lines still reads as a sentence.
inline constexpr std::size_t kListedValues = 10;

// "a, b, c", or the first kListedValues and how many more. values may hold only the first ones
// when total says how many there are.
std::string JoinedWithCommas(const std::vector<std::string>& values, std::size_t total);
inline std::string JoinedWithCommas(const std::vector<std::string>& values)
{
    return JoinedWithCommas(values, values.size());
}
