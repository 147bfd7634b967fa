#include <gtest/gtest.h>

#include "reader/rules/case_fold.h"
#include "reader/rules/name_pattern.h"

namespace {

struct CaseCase {
    const char* name;
    std::string a;
    std::string b;
    bool equal;
};

class AnyCase : public ::testing::TestWithParam<CaseCase> {};

TEST_P(AnyCase, EqualsAndNamePatternsAgree)
{
    const CaseCase& c = GetParam();
    EXPECT_EQ(EqualIgnoringCase(c.a, c.b), c.equal);
    EXPECT_EQ(EqualIgnoringCase(c.b, c.a), c.equal);
    EXPECT_EQ(NamePattern(c.a).Matches(c.b), c.equal);
    EXPECT_EQ(NamePattern(c.b).Matches(c.a), c.equal);
}

const CaseCase kCases[] = {
    {"Ascii", "OBI32.DLL", "obi32.dll", true},
    // Beyond ASCII the case was not ignored before: each of these compared as different.
    {"AccentedLatin", "CAFÉ.DLL", "café.dll", true},
    {"LatinExtended", "ŁÓDŹ.INI", "łódź.ini", true},
    {"Cyrillic", "ДАННЫЕ.INI", "данные.ini", true},
    {"Greek", "ΦΆΚΕΛΟΣ", "φάκελος", true},
    {"GreekFinalSigma", "ΟΔΟΣ", "οδος", true},
    {"Armenian", "ԱԲԳ", "աբգ", true},
    {"KelvinSignIsK", "\u212A.DLL", "k.dll", true},
    {"FullwidthLatin", "ＡＢＣ", "ａｂｃ", true},
    {"Deseret", "\U00010400", "\U00010428", true},
    // Simple folding: one character for one, never the full folding's ß = ss.
    {"SharpSIsNotSs", "STRASSE", "straße", false},
    {"AccentIsNotCase", "CAFE.DLL", "café.dll", false},
    {"DotlessIIsNotI", "ı", "i", false},
    // A byte that begins no character is compared as it is, never folded into another.
    {"IllFormedBytesAsTheyAre", "A\xC3", "a\xC3", true},
    {"IllFormedBytesDiffer", "A\xC3", "a\xE3", false},
    {"OverlongFormIsNoLetter", "\xC1\x81", "a", false},
};
INSTANTIATE_TEST_SUITE_P(Folding, AnyCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// "?" stands for one character, however many bytes its folded form takes.
TEST(NamePatternAnyCase, QuestionMarkIsOneCharacterOfAnyCase)
{
    EXPECT_TRUE(NamePattern("?АННЫЕ.*").Matches("данные.ini"));
    EXPECT_TRUE(NamePattern("\u212A?.DLL").Matches("KÉ.dll"));
    EXPECT_FALSE(NamePattern("?.DLL").Matches("ÉÉ.dll"));
}

}  // namespace
