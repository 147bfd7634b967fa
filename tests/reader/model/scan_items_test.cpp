#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "reader/model/name_groups.h"
#include "reader/model/report_model.h"

namespace {

std::vector<std::uint32_t> Repeated(std::size_t count, std::uint32_t (*number)(std::size_t))
{
    std::vector<std::uint32_t> numbers;
    for (std::size_t i = 0; i < count; ++i)
        numbers.push_back(number(i));
    return numbers;
}

std::vector<std::uint32_t> Joined(std::initializer_list<std::vector<std::uint32_t>> parts)
{
    std::vector<std::uint32_t> numbers;
    for (const auto& part : parts)
        numbers.insert(numbers.end(), part.begin(), part.end());
    return numbers;
}

void ExpectSame(const PackedNumbers& packed, const std::vector<std::uint32_t>& numbers, const std::string& what)
{
    ASSERT_EQ(packed.size(), numbers.size()) << what;
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        if (packed[i] != numbers[i] && wrong++ < 3)
            ADD_FAILURE() << what << ": number " << i << " is " << packed[i] << ", not " << numbers[i];
}

}  // namespace

// A block takes the width of its largest number, also when that number comes after smaller ones;
// blocks of different widths stand side by side.
TEST(PackedNumbers, GivesBackEachNumberAsAdded)
{
    struct Case {
        std::string what;
        std::vector<std::uint32_t> numbers;
    };
    const Case cases[] = {
        {"every width in turn", {0, 1, 3, 15, 255, 65535, 65536, 0xFFFFFFFF, 7, 0}},
        {"a 32-bit number after many narrow ones",
         Joined({Repeated(100, [](std::size_t i) { return std::uint32_t(i % 2); }), {0xFFFFFFFF, 1, 0, 2}})},
        {"blocks of different widths",
         Joined({Repeated(20000, [](std::size_t i) { return std::uint32_t(i % 3); }),
                 Repeated(20000, [](std::size_t i) { return std::uint32_t(i * 2654435761u); }),
                 Repeated(40000, [](std::size_t) { return std::uint32_t{1}; })})},
    };
    for (const Case& c : cases) {
        PackedNumbers packed;
        for (std::uint32_t number : c.numbers)
            packed.push_back(number);
        ExpectSame(packed, c.numbers, c.what);
    }
}

// Numbers added after a shrink replace the old ones, wherever the shrink ends in a block.
TEST(PackedNumbers, ShrinksAndGrowsAgain)
{
    for (std::size_t keep : {std::size_t{0}, std::size_t{5}, std::size_t{16384}, std::size_t{16389}}) {
        std::vector<std::uint32_t> numbers = Repeated(40000, [](std::size_t i) { return std::uint32_t(i); });
        PackedNumbers packed;
        for (std::uint32_t number : numbers)
            packed.push_back(number);
        packed.resize(keep);
        numbers.resize(keep);
        for (std::uint32_t number : {0u, 1u, 0u, 70000u, 2u}) {
            packed.push_back(number);
            numbers.push_back(number);
        }
        ExpectSame(packed, numbers, "kept " + std::to_string(keep));
    }
}

// Names grouped without case and in order of name, values told apart within a name only; a kind
// whose lines were all given back is in no group.
TEST(NameGroups, GroupsTheKindsThatHaveLines)
{
    LibraryList libraries;
    libraries.Add({"b.dll", "1", "C:\\A\\"}, 10);
    libraries.Add({"A.DLL", "1", "C:\\A\\"}, 11);
    libraries.Add({"B.DLL", "2", "C:\\B\\"}, 12);
    libraries.Add({"b.dll", "1", "C:\\A\\"}, 13);
    libraries.Add({"a.dll", "1", "C:\\C\\"}, 14);
    libraries.Add({"C.DLL", "1", "C:\\A\\"}, 15);
    libraries.Add({"B.DLL", "3", "C:\\A\\"}, 16);
    libraries.resize(5);  // C.DLL is given back, B.DLL 3 with it
    const NameGroups names =
        GroupByName(libraries, [](const LibraryList::Fields& library) { return std::string(library[1]); });
    ASSERT_EQ(names.groups.size(), 2u);
    EXPECT_EQ(names.groups[0].name, "A.DLL");
    EXPECT_EQ(names.groups[0].copies, 2u);
    EXPECT_EQ(names.groups[0].values, 1u);
    EXPECT_EQ(names.groups[1].name, "B.DLL");
    EXPECT_EQ(names.groups[1].copies, 3u);
    EXPECT_EQ(names.groups[1].values, 2u);
    std::vector<std::uint32_t> groups, values;
    for (std::size_t i = 0; i < libraries.size(); ++i) {
        groups.push_back(names.groupOfKind[libraries.KindAt(i)]);
        values.push_back(names.valueOfKind[libraries.KindAt(i)]);
    }
    EXPECT_EQ(groups, (std::vector<std::uint32_t>{1, 0, 1, 1, 0}));
    EXPECT_EQ(values[0], values[3]);
    EXPECT_NE(values[0], values[2]);
    EXPECT_EQ(values[1], values[4]);  // A.DLL 1 in two folders: one value
    EXPECT_EQ(names.groupOfKind.size(), libraries.KindCount());
    EXPECT_EQ(names.groupOfKind.back(), NameGroups::kNone);
}

namespace {

// A number's index, from the run that holds it.
std::optional<std::size_t> IndexOf(const NumberRuns& runs, std::size_t number)
{
    std::optional<NumberRuns::Span> run = runs.RunHolding(number);
    return run ? std::optional<std::size_t>(run->IndexOf(number)) : std::nullopt;
}

}  // namespace

// A line's index among the scan's lines, found from its number: inside a run, at a run's ends,
// between runs and beyond them.
TEST(NumberRuns, FindsTheIndexOfANumber)
{
    NumberRuns runs;
    for (std::size_t number : {5, 6, 7, 10, 11, 20})
        runs.push_back(number);
    const std::pair<std::size_t, std::optional<std::size_t>> cases[] = {
        {5, 0}, {7, 2}, {10, 3}, {11, 4}, {20, 5},
        {0, std::nullopt}, {4, std::nullopt}, {8, std::nullopt}, {12, std::nullopt}, {21, std::nullopt},
    };
    for (const auto& [number, index] : cases)
        EXPECT_EQ(IndexOf(runs, number), index) << number;
    runs.resize(4);
    EXPECT_EQ(IndexOf(runs, 10), 3u);
    EXPECT_EQ(IndexOf(runs, 11), std::nullopt) << "given back";
    EXPECT_EQ(IndexOf(NumberRuns(), 1), std::nullopt);
}

// Equal items share one kind, however they alternate and however many there are; items whose texts
// join to the same characters stay apart; a copy reads the same.
TEST(ScanItems, EqualItemsShareAKind)
{
    LibraryList libraries;
    std::vector<LibraryList::Fields> added;
    auto add = [&](std::string_view name, std::string_view version, std::string_view folder) {
        libraries.Add({name, version, folder}, added.size() + 10);
        added.push_back({name, version, folder});
    };
    std::vector<std::string> versions;
    for (int i = 0; i < 3000; ++i)
        versions.push_back("1.0." + std::to_string(i));
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 3000; ++i)
            add("A.DLL", versions[(i * 7 + round) % 3000], i % 2 ? "C:\\P\\" : "C:\\Q\\");
    add("AB", "C", "D");
    add("A", "BC", "D");
    add("", "", "");
    add("", "", "");

    ASSERT_EQ(libraries.size(), added.size());
    std::map<LibraryList::Fields, std::uint32_t> kindOf;
    for (const LibraryList& list : {libraries, LibraryList(libraries)}) {
        for (std::size_t i = 0; i < added.size(); ++i) {
            ASSERT_EQ(list.Distinct(list.KindAt(i)), added[i]) << i;
            ASSERT_EQ(list.LineAt(i), i + 10);
            auto [known, isNew] = kindOf.try_emplace(added[i], list.KindAt(i));
            ASSERT_EQ(known->second, list.KindAt(i)) << "an item seen before, line " << i;
        }
    }
    EXPECT_EQ(libraries.KindCount(), kindOf.size());
    EXPECT_NE(libraries.KindAt(9000), libraries.KindAt(9001));
}
