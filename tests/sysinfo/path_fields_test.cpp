#include "sysinfo/path_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CountCase {
    const wchar_t* text;
    const wchar_t* sought;
    std::size_t start;
    std::size_t countSubstring;
    std::size_t countTokens;
};

// CountSubstring with a one-character text goes through CountChar, so these rows cover both.
const CountCase kCountCases[] = {
    {L"C:\\Users\\Public\\Documents", L"\\", 0, 3, 4},
    {L"", L"\\", 0, 0, 0},
    {L"abc", L"\\", 0, 0, 1},
    {L"aaa", L"aa", 0, 2, 3},  // occurrences overlap
    {L"abab", L"ab", 0, 2, 3},
    // A start position counts itself without looking at the character there...
    {L"a\\b\\c", L"\\", 2, 2, 3},
    {L"a\\b\\c", L"\\", 1, 3, 4},
    // ...also when it lies beyond the end of the text.
    {L"a\\b", L"\\", 10, 1, 2},
    {L"xaax", L"aa", 1, 2, 3},   // the start is counted, then "aa" is found again from 2
    {L"abc", L"", 0, 0, 1},      // an empty separator is never found
    {L"abc", L"", 2, 1, 2},      // ...but a given start still counts once
    {L"", L"aa", 0, 0, 0},
};

TEST(PathFieldsTest, CountSubstringAndTokens)
{
    for (const CountCase& c : kCountCases) {
        SCOPED_TRACE(testing::Message() << "text " << testing::PrintToString(std::wstring(c.text)) << " sought "
                                        << testing::PrintToString(std::wstring(c.sought)) << " start " << c.start);
        EXPECT_EQ(CountSubstring(c.text, c.sought, c.start), c.countSubstring);
        EXPECT_EQ(CountTokens(c.text, c.sought, c.start), c.countTokens);
        if (std::wstring(c.sought).size() == 1) {
            EXPECT_EQ(CountChar(c.text, c.sought[0], c.start), c.countSubstring);
        }
    }
}

struct TokenCase {
    const wchar_t* text;
    std::size_t n;
    const wchar_t* separator;
    const wchar_t* defaultText;
    const wchar_t* expected;
};

const TokenCase kTokenCases[] = {
    {L"C:\\Program Files (x86)", 2, L"\\", L"", L"Program Files (x86)"},
    {L"C:\\Program Files (x86)", 3, L"\\", L"", L""},
    {L"C:\\Program Files (x86)", 3, L"\\", L"none", L"none"},
    {L"C:\\Program Files (x86)", 1, L"\\", L"none", L"C:"},
    {L"C:\\Program Files (x86)\\Velmora", 2, L"\\", L"none", L"Program Files (x86)"},
    {L"C:\\Program Files (x86)\\Velmora", 3, L"\\", L"none", L"Velmora"},
    {L"plain", 1, L"\\", L"x", L"plain"},
    {L"plain", 2, L"\\", L"x", L"x"},
    {L"plain", 0, L"\\", L"x", L"x"},
    {L"\\abc", 1, L"\\", L"x", L"x"},  // an empty first field gives the default
    {L"\\abc", 2, L"\\", L"x", L"abc"},
    {L"a\\\\b", 2, L"\\", L"x", L""},  // an empty later field gives the empty text
    {L"a\\\\b", 3, L"\\", L"x", L"b"},
    {L"a\\", 2, L"\\", L"x", L""},     // ...also the empty field after a final separator
    {L"a\\b", 0, L"\\", L"x", L"x"},
    {L"a\\b", 3, L"\\", L"x", L"x"},
    {L"abc", 1, L"", L"x", L"abc"},    // an empty separator is never found
    {L"abc", 2, L"", L"x", L"x"},
    {L"", 1, L"\\", L"x", L""},
    {L"", 2, L"\\", L"x", L"x"},
    {L"one::two::three", 2, L"::", L"x", L"two"},
    {L"one::two::three", 3, L"::", L"x", L"three"},
    // "aa" in "aaa" is counted twice but splits only once: the walk ends short of field 3.
    {L"aaa", 2, L"aa", L"x", L"a"},
    {L"aaa", 3, L"aa", L"x", L"x"},
};

TEST(PathFieldsTest, GetToken)
{
    for (const TokenCase& c : kTokenCases) {
        SCOPED_TRACE(testing::Message() << "text " << testing::PrintToString(std::wstring(c.text)) << " field " << c.n
                                        << " separator " << testing::PrintToString(std::wstring(c.separator)));
        EXPECT_EQ(GetToken(c.text, c.n, c.separator, c.defaultText), std::wstring(c.expected));
    }
}

struct JoinCase {
    const wchar_t* text;
    std::size_t count;
    const wchar_t* separator;
    const wchar_t* expected;
};

const JoinCase kJoinCases[] = {
    {L"C:\\Users\\Public\\Documents", 3, L"\\", L"C:\\Users\\Public"},
    {L"D:\\", 1, L"\\", L"D:"},
    {L"\\\\server\\share\\Docs", 4, L"\\", L"\\\\server\\share"},  // empty leading fields join like others
    {L"\\\\server\\share\\Docs", 1, L"\\", L""},
    {L"C:\\Users\\Public", 9, L"\\", L"C:\\Users\\Public"},
    {L"C:\\Users\\Public", 0, L"\\", L""},
    {L"C:\\Users\\Public", 2, L"/", L"C:\\Users\\Public"},
    {L"C:\\Users\\Public", 2, L"", L"C:\\Users\\Public"},
    {L"a\\", 1, L"\\", L"a"},
    {L"a\\", 2, L"\\", L"a\\"},
    {L"one::two::three", 2, L"::", L"one::two"},
    {L"", 1, L"\\", L""},
};

TEST(PathFieldsTest, JoinFirstTokens)
{
    for (const JoinCase& c : kJoinCases) {
        SCOPED_TRACE(testing::Message() << "text " << testing::PrintToString(std::wstring(c.text)) << " count "
                                        << c.count << " separator " << testing::PrintToString(std::wstring(c.separator)));
        EXPECT_EQ(JoinFirstTokens(c.text, c.count, c.separator), std::wstring(c.expected));
    }
}

// The write-privilege stage cuts the last folder off a path this way.
TEST(PathFieldsTest, CountCharAndJoinDropTheLastFolder)
{
    const std::wstring path = L"C:\\Users\\Public\\Documents";
    EXPECT_EQ(JoinFirstTokens(path, CountChar(path, L'\\', 0), L"\\"), L"C:\\Users\\Public");
}

}  // namespace
