/*
 * Holds the compact storage behind a drive scan's items. TextsHash gives ScanItems one hash for
 * all of an item's texts, and TextPool keeps each distinct text once under a stable id. NumberRuns
 * stores line numbers as runs of consecutive values, and PackedNumbers stores item kinds in blocks
 * whose bit width grows only as far as their largest number needs. Each container is appended to
 * in order and shrunk only from its end by resize.
 */
#include "reader/model/scan_items.h"

#include <algorithm>
#include <cstring>

namespace {

// A multiply a word: a word's high bits reach the low ones only in Finished.
std::uint64_t Mixed(std::uint64_t hash, std::uint64_t word)
{
    return (hash + word) * 0x9E3779B97F4A7C15ull;
}

// Folds the high half into the low half before and after one more multiply, so the bits that Mixed
// leaves high reach the low bits that ScanItems masks off for its slot.
std::uint64_t Finished(std::uint64_t hash)
{
    hash ^= hash >> 32;
    hash *= 0xD6E8FEB86659FD93ull;
    return hash ^ (hash >> 32);
}

std::uint64_t Load8(const char* at)
{
    // memcpy reads the bytes at any alignment, in the machine's byte order.
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    return word;
}

std::uint32_t Load4(const char* at)
{
    std::uint32_t word;
    std::memcpy(&word, at, 4);
    return word;
}

}  // namespace

// Eight bytes at a time in two lanes; a text's last bytes read as the eight (or four) that end it,
// so that every byte counts without a byte-by-byte tail: a scan's texts are hashed for every line of
// a scan of millions.
std::uint64_t TextsHash(const std::string_view* texts, std::size_t count)
{
    std::uint64_t a = 0x243F6A8885A308D3ull, b = 0x13198A2E03707344ull;
    for (std::size_t t = 0; t < count; ++t) {
        const char* p = texts[t].data();
        const std::size_t n = texts[t].size();
        if (n >= 8) {
            std::size_t at = 0;
            // Take a 20-byte text: bytes 0 to 7 go to a and bytes 8 to 15 go to b. No full eight
            // bytes are left, so b then takes bytes 12 to 19, overlapping bytes it already had.
            for (; at + 16 <= n; at += 16) {
                a = Mixed(a, Load8(p + at));
                b = Mixed(b, Load8(p + at + 8));
            }
            if (at + 8 <= n) {
                a = Mixed(a, Load8(p + at));
                at += 8;
            }
            if (at < n)
                b = Mixed(b, Load8(p + n - 8));
        } else if (n >= 4) {
            b = Mixed(b, (std::uint64_t{Load4(p)} << 32) | Load4(p + n - 4));
        } else if (n > 0) {
            // A text under four bytes has its first, middle and last bytes packed into one word; a
            // one-byte text repeats that byte three times.
            b = Mixed(b, (std::uint64_t{static_cast<unsigned char>(p[0])} << 16) |
                             (std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8) |
                             static_cast<unsigned char>(p[n - 1]));
        }
        a = Mixed(a, n);
    }
    return Finished(Mixed(a, b) ^ (b >> 29));
}

std::uint32_t TextPool::Intern(std::string_view text)
{
    // Ids are positions in texts_. A deque keeps earlier strings in place as it grows, so the
    // views that ids_ holds as keys, which point into texts_ rather than at the caller's text,
    // stay valid.
    if (auto found = ids_.find(text); found != ids_.end())
        return found->second;
    const auto id = static_cast<std::uint32_t>(texts_.size());
    texts_.emplace_back(text);
    ids_.emplace(texts_.back(), id);
    return id;
}

void NumberRuns::push_back(std::size_t number)
{
    // A new run starts unless the number continues the last run. A zero never joins a run, and
    // nothing joins a run that starts at zero: pushing 5, 6, 7 and 10 gives runs (0, 5) and (3,
    // 10).
    if (runs_.empty() || number == 0 || runs_.back().firstNumber == 0 ||
        runs_.back().firstNumber + (size_ - runs_.back().firstIndex) != number)
        runs_.push_back({size_, number});
    ++size_;
}

std::size_t NumberRuns::operator[](std::size_t index) const
{
    // Finds the last run that starts at or before index: index 2 of those runs lands in (0, 5) and
    // reads 5 + 2 = 7.
    auto run = std::upper_bound(runs_.begin(), runs_.end(), index,
                                [](std::size_t i, const Run& r) { return i < r.firstIndex; });
    --run;
    return run->firstNumber == 0 ? 0 : run->firstNumber + (index - run->firstIndex);
}

std::optional<NumberRuns::Span> NumberRuns::RunHolding(std::size_t number) const
{
    if (number == 0)
        return std::nullopt;
    // The search goes by first number, which works only while numbers were added rising. Holds
    // then rejects a number past the run's end.
    auto run = std::upper_bound(runs_.begin(), runs_.end(), number,
                                [](std::size_t n, const Run& r) { return n < r.firstNumber; });
    if (run == runs_.begin())
        return std::nullopt;
    --run;
    const std::size_t end = run + 1 == runs_.end() ? size_ : (run + 1)->firstIndex;
    const Span span{run->firstIndex, run->firstNumber, end - run->firstIndex};
    if (run->firstNumber == 0 || !span.Holds(number))
        return std::nullopt;
    return span;
}

void NumberRuns::resize(std::size_t size)
{
    if (size >= size_)
        return;
    while (!runs_.empty() && runs_.back().firstIndex >= size)
        runs_.pop_back();
    size_ = size;
}

void PackedNumbers::push_back(std::uint32_t number)
{
    const std::size_t at = size_ & (kBlockSize - 1);
    // A block is started at one bit per number when the previous one is full or there is none.
    if (at == 0)
        blocks_.push_back({0, std::vector<std::uint64_t>(kBlockSize / 64)});
    Block& block = blocks_.back();
    unsigned widthLog = block.widthLog;
    // Doubles the width until the number fits, up to 32 bits: 5 grows it from 1 bit to 2 and then
    // to 4, since 5 >> 4 is zero.
    while (widthLog < 5 && (std::uint64_t{number} >> (1u << widthLog)) != 0)
        ++widthLog;
    if (widthLog != block.widthLog)
        Widen(block, widthLog, at);
    Set(block, at, number);
    ++size_;
}

void PackedNumbers::Set(Block& block, std::size_t at, std::uint32_t number)
{
    // Widths are powers of two up to 32, so a slot never straddles two 64-bit words.
    const std::size_t bit = at << block.widthLog;
    std::uint64_t& word = block.words[bit >> 6];
    // A slot given back by resize may hold an old number.
    word = (word & ~(Mask(block) << (bit & 63))) | (std::uint64_t{number} << (bit & 63));
}

void PackedNumbers::Widen(Block& block, unsigned widthLog, std::size_t used)
{
    // Only the used slots are copied, into a block sized for the new width.
    Block wider{widthLog, std::vector<std::uint64_t>((kBlockSize << widthLog) / 64)};
    for (std::size_t at = 0; at < used; ++at)
        Set(wider, at, Get(block, at));
    block = std::move(wider);
}

void PackedNumbers::resize(std::size_t size)
{
    if (size >= size_)
        return;
    // Keeps only the blocks that still hold a number; Set overwrites any slot past size in the
    // last kept block when that slot is reused.
    blocks_.resize((size + kBlockSize - 1) >> kBlockBits);
    size_ = size;
}
