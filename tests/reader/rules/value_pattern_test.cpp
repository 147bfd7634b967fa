#include <gtest/gtest.h>

#include "reader/base/reader_failure.h"
#include "reader/rules/rules_file.h"
#include "reader/rules/value_pattern.h"

namespace {

struct FoundCase {
    const char* name;
    std::string pattern;
    std::string value;
    bool found;
};

class PatternOverValue : public ::testing::TestWithParam<FoundCase> {};

TEST_P(PatternOverValue, IsFoundOrNot)
{
    EXPECT_EQ(ValuePattern(GetParam().pattern).FoundIn(GetParam().value), GetParam().found);
}

// An ordinary folder with a character that ends no match, a megabyte long: a backtracking engine
// tries exponentially many splits of it and would not finish within the suite.
const std::string kLongFolder = "C:\\" + std::string(1 << 20, 'x') + "\\Velmora!";

const FoundCase kPathological[] = {
    // The pattern that held a whole batch for minutes.
    {"NestedRepeatOverFolder", "^([^\\\\]+\\\\?)+\\\\$", kLongFolder, false},
    {"NestedRepeatOverFolderThatMatches", "^([^\\\\]+\\\\?)+\\\\$", "C:\\" + std::string(1 << 20, 'x') + "\\", true},
    {"RepeatedAlternatives", "^(a|aa)+$", std::string(1 << 20, 'a') + "b", false},
    {"RepeatOfRepeat", "^(x+x+)+y", std::string(1 << 20, 'x'), false},
    // A recursive engine takes a stack frame per character and per group: these overflowed it.
    {"NestedGroupsOverLongValue", "^((((a|b))))*$", std::string(100 * 1024, 'a'), true},
    {"GroupOverLongValue", "(a|b)*c", std::string(100 * 1024, 'b') + "c", true},
    // The bound on a value's length is gone: a long value matches as a short one.
    {"LongValueStillMatches", "^\\\\\\\\", "\\\\srv\\" + std::string(500000, 'x'), true},
};
INSTANTIATE_TEST_SUITE_P(Pathological, PatternOverValue, ::testing::ValuesIn(kPathological),
                         [](const auto& info) { return info.param.name; });

const FoundCase kAnyCase[] = {
    {"AsciiCase", "^c:\\\\data$", "C:\\Data", true},
    {"Cyrillic", "^данные$", "ДАННЫЕ", true},
    {"Greek", "ΦΆΚΕΛΟΣ", "φάκελος", true},
    {"GreekFinalSigma", "^Σ$", "ς", true},
    {"AccentedLatin", "^ÉTÉ$", "été", true},
    // Another letter, however close, is not the same in another case.
    {"AccentIsNotCase", "^ete$", "été", false},
    {"UnanchoredFindsInside", "srv", "\\\\SRV\\data", true},
};
INSTANTIATE_TEST_SUITE_P(AnyCase, PatternOverValue, ::testing::ValuesIn(kAnyCase),
                         [](const auto& info) { return info.param.name; });

// The message a setting with the pattern is refused with.
std::string Refusal(const std::string& pattern)
{
    try {
        CompileRules("[[rule]]\nid = \"r\"\nseverity = \"info\"\nmessage = \"m\"\nsetting = { file = \"A.INI\", "
                     "section = \"S\", key = \"K\", matches = '" +
                         pattern + "' }\n",
                     "kb.toml");
    } catch (const ReaderFailure& failure) {
        EXPECT_EQ(failure.status, kReaderBadRules);
        return failure.message;
    }
    return "";
}

struct RefusedCase {
    const char* name;
    std::string pattern;
    std::string why;  // after "kb.toml:5:...: rule "r": bad pattern "...": "
};

class RefusedPattern : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedPattern, IsRefusedWithTheRuleAndWhy)
{
    const std::string& pattern = GetParam().pattern;
    EXPECT_EQ(Refusal(pattern), "kb.toml:5:65: rule \"r\": bad pattern \"" + pattern + "\": " + GetParam().why);
}

const RefusedCase kRefused[] = {
    {"BackReference", "(a)\\1",
     "the back-reference \"\\1\" is not supported (a pattern runs in time linear in the value, so it cannot look "
     "back or around)"},
    {"LookAhead", "a(?=b)",
     "look-around \"(?=...)\" is not supported (a pattern runs in time linear in the value, so it cannot look back "
     "or around)"},
    {"NegativeLookBehind", "(?<!a)b",
     "look-around \"(?<...)\" is not supported (a pattern runs in time linear in the value, so it cannot look back "
     "or around)"},
    {"UnclosedGroup", "(x", "a \"(\" is not closed"},
    {"GroupClosedTwice", "x)", "a \")\" closes no group"},
    {"UnclosedClass", "[x", "a \"[\" is not closed"},
    {"ReversedRange", "[z-a]", "bad character class \"z-a\""},
    {"HugeRepeat", "a{2000}", "the repetition \"{2000}\" is too large (at most 1000)"},
    {"RepeatOfNothing", "*a", "\"*\" repeats nothing"},
    {"TrailingBackslash", "a\\", "it ends in a lone backslash"},
};
INSTANTIATE_TEST_SUITE_P(Unsupported, RefusedPattern, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return info.param.name; });

}  // namespace
