#include "reader/model/scan_items.h"

#include <algorithm>

std::uint32_t TextPool::Intern(std::string_view text)
{
    if (auto found = ids_.find(text); found != ids_.end())
        return found->second;
    const auto id = static_cast<std::uint32_t>(texts_.size());
    texts_.emplace_back(text);
    ids_.emplace(texts_.back(), id);
    return id;
}

void NumberRuns::push_back(std::size_t number)
{
    if (runs_.empty() || number == 0 || runs_.back().firstNumber == 0 ||
        runs_.back().firstNumber + (size_ - runs_.back().firstIndex) != number)
        runs_.push_back({size_, number});
    ++size_;
}

std::size_t NumberRuns::operator[](std::size_t index) const
{
    auto run = std::upper_bound(runs_.begin(), runs_.end(), index,
                                [](std::size_t i, const Run& r) { return i < r.firstIndex; });
    --run;
    return run->firstNumber == 0 ? 0 : run->firstNumber + (index - run->firstIndex);
}

void NumberRuns::resize(std::size_t size)
{
    if (size >= size_)
        return;
    while (!runs_.empty() && runs_.back().firstIndex >= size)
        runs_.pop_back();
    size_ = size;
}
