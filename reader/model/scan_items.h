#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "reader/base/index_iterator.h"

// The drive scan's items as compact records: a scan lists millions of lines of few distinct
// libraries, so each distinct text is kept once, each distinct item (its texts' ids) once, and a
// line is the id of its item, packed in as few bits as the ids need; line numbers are kept as runs
// of consecutive numbers (the scan's lines follow each other).

// One copy of each distinct text; a text's view stays valid while the pool lives.
class TextPool {
public:
    TextPool() = default;
    TextPool(TextPool&&) = default;
    TextPool& operator=(TextPool&&) = default;
    // A copy's views point into its own texts.
    TextPool(const TextPool& other) : texts_(other.texts_) { Index(); }
    TextPool& operator=(const TextPool& other)
    {
        texts_ = other.texts_;
        Index();
        return *this;
    }

    std::uint32_t Intern(std::string_view text);
    std::string_view operator[](std::uint32_t id) const { return texts_[id]; }

private:
    void Index()
    {
        ids_.clear();
        for (std::size_t i = 0; i < texts_.size(); ++i)
            ids_.emplace(texts_[i], static_cast<std::uint32_t>(i));
    }

    std::deque<std::string> texts_;
    std::unordered_map<std::string_view, std::uint32_t> ids_;
};

// Numbers in order of their adding, kept as runs of consecutive ones.
class NumberRuns {
public:
    void push_back(std::size_t number);
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t operator[](std::size_t index) const;
    // Calls visit(index, number) for every number in order, without a search for each.
    template <typename Visit>
    void ForEach(Visit&& visit) const
    {
        for (std::size_t r = 0; r < runs_.size(); ++r) {
            const Run& run = runs_[r];
            const std::size_t end = r + 1 < runs_.size() ? runs_[r + 1].firstIndex : size_;
            for (std::size_t i = run.firstIndex; i < end; ++i)
                visit(i, run.firstNumber == 0 ? std::size_t{0} : run.firstNumber + (i - run.firstIndex));
        }
    }
    // Consecutive numbers from firstNumber on, at the indexes from firstIndex on.
    struct Span {
        std::size_t firstIndex = 0;
        std::size_t firstNumber = 0;
        std::size_t count = 0;
        bool Holds(std::size_t number) const { return number - firstNumber < count; }
        std::size_t IndexOf(std::size_t number) const { return firstIndex + (number - firstNumber); }
    };
    // The run that holds number, for numbers added in rising order; nullopt when it was not added.
    std::optional<Span> RunHolding(std::size_t number) const;
    void resize(std::size_t size);  // shrinks only
    bool operator==(const NumberRuns& other) const = default;

private:
    struct Run {
        std::size_t firstIndex;
        std::size_t firstNumber;
        bool operator==(const Run&) const = default;
    };
    std::vector<Run> runs_;
    std::size_t size_ = 0;
};

// Numbers in order of their adding, packed: each block of numbers takes the width that its largest
// number needs (1, 2, 4, 8, 16 or 32 bits), so that a scan of four distinct items costs two bits a
// line and one of millions no more than 32. Blocks are filled in place, never copied to grow: only a
// block whose width grows is packed again.
class PackedNumbers {
public:
    void push_back(std::uint32_t number);
    std::size_t size() const { return size_; }
    std::uint32_t operator[](std::size_t index) const
    {
        return Get(blocks_[index >> kBlockBits], index & (kBlockSize - 1));
    }
    void resize(std::size_t size);  // shrinks only

private:
    static constexpr unsigned kBlockBits = 14;
    static constexpr std::size_t kBlockSize = std::size_t{1} << kBlockBits;
    struct Block {
        unsigned widthLog = 0;  // a number takes 2^widthLog bits
        std::vector<std::uint64_t> words;
    };
    static std::uint64_t Mask(const Block& block) { return (std::uint64_t{1} << (1u << block.widthLog)) - 1; }
    static std::uint32_t Get(const Block& block, std::size_t at)
    {
        const std::size_t bit = at << block.widthLog;
        return static_cast<std::uint32_t>((block.words[bit >> 6] >> (bit & 63)) & Mask(block));
    }
    static void Set(Block& block, std::size_t at, std::uint32_t number);
    static void Widen(Block& block, unsigned widthLog, std::size_t used);

    std::vector<Block> blocks_;
    std::size_t size_ = 0;
};

// A hash of count texts together, each one's length included (so that ("ab", "c") and ("a", "bc")
// differ).
std::uint64_t TextsHash(const std::string_view* texts, std::size_t count);

// Items of N texts each (a library: name, version, folder), each with its line number. Item is
// made from its texts and line: Item{fields[0], ..., line}.
template <typename Item, std::size_t N>
class ScanItems {
public:
    using Fields = std::array<std::string_view, N>;

    ScanItems() = default;
    ScanItems(ScanItems&&) = default;
    ScanItems& operator=(ScanItems&&) = default;
    ScanItems(const ScanItems& other)
        : texts_(other.texts_), distinct_(other.distinct_), hashes_(other.hashes_), slots_(other.slots_),
          kinds_(other.kinds_), lines_(other.lines_), last_(other.last_)
    {
        for (const Ids& ids : distinct_)
            distinctTexts_.push_back(TextsOf(ids));
    }
    ScanItems& operator=(const ScanItems& other)
    {
        if (this != &other)
            *this = ScanItems(other);
        return *this;
    }

    void Add(const Fields& fields, std::size_t line)
    {
        kinds_.push_back(KindOf(fields));
        lines_.push_back(line);
    }

    std::size_t size() const { return kinds_.size(); }
    bool empty() const { return kinds_.size() == 0; }
    Item operator[](std::size_t index) const { return Make(Distinct(kinds_[index]), lines_[index]); }
    Item front() const { return (*this)[0]; }
    // Which distinct item the index-th is: equal items have equal kinds.
    std::uint32_t KindAt(std::size_t index) const { return kinds_[index]; }
    std::size_t LineAt(std::size_t index) const { return lines_[index]; }
    // Calls visit(index, line) for every item in order.
    template <typename Visit>
    void ForEachLine(Visit&& visit) const
    {
        lines_.ForEach(visit);
    }
    // The lines of consecutive numbers that hold the line of that number; nullopt when it is none
    // of these items.
    std::optional<NumberRuns::Span> LinesHolding(std::size_t line) const { return lines_.RunHolding(line); }
    std::size_t KindCount() const { return distinct_.size(); }
    const Fields& Distinct(std::uint32_t kind) const { return distinctTexts_[kind]; }
    // Drops the items from index size on (what the parse gives back).
    void resize(std::size_t size)
    {
        kinds_.resize(size);
        lines_.resize(size);
    }

    using Iterator = IndexIterator<ScanItems, Item>;
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

private:
    using Ids = std::array<std::uint32_t, N>;

    // The distinct item of these texts, added when new: looked up by a hash of all its texts at
    // once, so that a line costs one lookup and one comparison of its texts however its items
    // alternate.
    std::uint32_t KindOf(const Fields& fields)
    {
        if (slots_.empty())  // moved from
            Rehash(16);
        const std::uint64_t hash = TextsHash(fields.data(), N);
        for (std::size_t slot = hash & (slots_.size() - 1);; slot = (slot + 1) & (slots_.size() - 1)) {
            const std::uint32_t kind = slots_[slot];
            if (kind == kNoKind)
                break;
            if (hashes_[kind] == hash && Distinct(kind) == fields)
                return kind;
        }
        // A scan lists a folder's files one after the other: a text is often the one the item
        // before had at its place, and is known without a lookup.
        Ids ids;
        for (std::size_t i = 0; i < N; ++i)
            ids[i] = !distinct_.empty() && fields[i] == texts_[last_[i]] ? last_[i] : texts_.Intern(fields[i]);
        last_ = ids;
        const auto kind = static_cast<std::uint32_t>(distinct_.size());
        distinct_.push_back(ids);
        distinctTexts_.push_back(TextsOf(ids));
        hashes_.push_back(hash);
        if (distinct_.size() * 2 > slots_.size())
            Rehash(slots_.size() * 2);
        else
            Place(kind);
        return kind;
    }
    Fields TextsOf(const Ids& ids) const
    {
        Fields fields;
        for (std::size_t i = 0; i < N; ++i)
            fields[i] = texts_[ids[i]];
        return fields;
    }
    void Place(std::uint32_t kind)
    {
        std::size_t slot = hashes_[kind] & (slots_.size() - 1);
        while (slots_[slot] != kNoKind)
            slot = (slot + 1) & (slots_.size() - 1);
        slots_[slot] = kind;
    }
    void Rehash(std::size_t size)
    {
        slots_.assign(size, kNoKind);
        for (std::uint32_t kind = 0; kind < distinct_.size(); ++kind)
            Place(kind);
    }

    static Item Make(const Fields& fields, std::size_t line)
    {
        return [&]<std::size_t... I>(std::index_sequence<I...>) { return Item{fields[I]..., line}; }(
            std::make_index_sequence<N>{});
    }

    static constexpr std::uint32_t kNoKind = 0xFFFFFFFF;

    TextPool texts_;
    std::vector<Ids> distinct_;
    std::vector<Fields> distinctTexts_;  // the same as views into texts_, made again in a copy
    std::vector<std::uint64_t> hashes_;  // each distinct item's TextsHash
    // The kinds by hash, open addressing; never more than half full.
    std::vector<std::uint32_t> slots_ = std::vector<std::uint32_t>(16, kNoKind);
    PackedNumbers kinds_;
    NumberRuns lines_;
    Ids last_{};  // the texts of the last distinct item added
};
