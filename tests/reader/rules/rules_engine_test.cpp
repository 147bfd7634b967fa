#include <gtest/gtest.h>

#include "reader/findings/findings.h"
#include "reader/parse/report_parse.h"
#include "reader/rules/rules_file.h"
#include "reader/rules/rules_match.h"
#include "tests/reader/report_samples.h"

using namespace samples;

namespace {

// The standard report with its settings stage and scan lists replaced.
std::string ReportWith(const std::string& settings, const std::vector<std::string>& dlls)
{
    std::vector<std::string_view> scan{"Scanning...", "-DLL  "};
    scan.insert(scan.end(), dlls.begin(), dlls.end());
    scan.push_back("-EXE  ");
    return Header() + kProducts + kWriteTests + kVirtualStoreDeleted + settings + Lines(scan);
}

std::vector<Finding> Matched(const std::string& conditions, const std::string& message, const std::string& report)
{
    ParsedReport parsed = ParseReport(report);
    const std::string rules =
        "[[rule]]\nid = \"r\"\nseverity = \"info\"\nmessage = '" + message + "'\n" + conditions + "\n";
    return MatchRules(CompileRules(rules, "test.toml"), parsed, DeriveFindings(parsed));
}

std::string Dll(std::string_view name)
{
    return "-DLL Found " + std::string(name) + " (1.0.0.0) in C:\\Velmora\\";
}

// A wildcard over thousands of libraries made a message of thousands of names: a placeholder lists
// the first ten, then how many more, as the built-in findings do; the evidence keeps every line.
TEST(RulePlaceholders, ListTheFirstTenThenHowManyMore)
{
    std::vector<std::string> dlls;
    for (int i = 0; i < 2500; ++i)
        dlls.push_back(Dll("D" + std::to_string(10000 + i) + ".DLL"));
    const std::vector<Finding> found = Matched("library = { name = \"D*.DLL\" }", "{name} in {folder}", ReportWith(kSettings, dlls));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message,
              "D10000.DLL, D10001.DLL, D10002.DLL, D10003.DLL, D10004.DLL, D10005.DLL, D10006.DLL, D10007.DLL, "
              "D10008.DLL, D10009.DLL and 2490 more in C:\\Velmora\\");
    EXPECT_EQ(found[0].lines.size(), 2500u);
}

// Exactly ten values are all listed, with no "and 0 more".
TEST(RulePlaceholders, TenValuesAreAllListed)
{
    std::vector<std::string> dlls;
    for (int i = 0; i < 10; ++i)
        dlls.push_back(Dll("D" + std::to_string(i) + ".DLL"));
    const std::vector<Finding> found = Matched("library = { name = \"D*.DLL\" }", "{name}", ReportWith(kSettings, dlls));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message, "D0.DLL, D1.DLL, D2.DLL, D3.DLL, D4.DLL, D5.DLL, D6.DLL, D7.DLL, D8.DLL, D9.DLL");
}

// Each value counted once, before and after the tenth: eleven names in two folders each are
// eleven, not twenty-two.
TEST(RulePlaceholders, RepeatedValuesCountOnce)
{
    std::vector<std::string> dlls;
    for (const char* folder : {"C:\\A\\", "C:\\B\\"})
        for (int i = 0; i < 11; ++i)
            dlls.push_back("-DLL Found D" + std::to_string(i + 10) + ".DLL (1.0.0.0) in " + folder);
    const std::vector<Finding> found = Matched("library = { name = \"D*.DLL\" }", "{name}", ReportWith(kSettings, dlls));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message,
              "D10.DLL, D11.DLL, D12.DLL, D13.DLL, D14.DLL, D15.DLL, D16.DLL, D17.DLL, D18.DLL, D19.DLL and 1 more");
}

struct AnyCaseRule {
    const char* name;
    std::string conditions;
    bool fires;
};

class RuleInAnyCase : public ::testing::TestWithParam<AnyCaseRule> {};

// A report of a Russian machine (its text UTF-8): names and values in upper case.
const std::string kRussianReport =
    ReportWith(Lines({"[Read ini files]", "**********", "ДАННЫЕ.INI", "**********", "[ГЛАВНАЯ]", "ПАПКА=ОБЩАЯ", "", ""}),
               {Dll("БИБЛИОТЕКА.DLL"), "-DLL Found БИБЛИОТЕКА.DLL (1.0.0.0) in D:\\КОПИЯ\\"});

TEST_P(RuleInAnyCase, HoldsBeyondAscii)
{
    EXPECT_EQ(Matched(GetParam().conditions, "hit", kRussianReport).size(), GetParam().fires ? 1u : 0u);
}

// Each held only for names in the case the report wrote them before.
const AnyCaseRule kAnyCaseRules[] = {
    {"LibraryName", R"(library = { name = "библиотека.dll" })", true},
    {"LibraryFolder", R"(library = { name = "*.dll", folder = 'd:\копия' })", true},
    {"SeveralFolders", R"(library = { name = "библиотека.*", several_folders = true })", true},
    {"SettingsFileName", R"(setting = { file = "данные.ini", section = "ГЛАВНАЯ", key = "ПАПКА" })", true},
    // Section and key names beyond ASCII only in their own case, as GetPrivateProfileString finds them
    // (ini_profile_cases.h).
    {"SectionInAnotherCase", R"(setting = { file = "данные.ini", section = "главная", key = "ПАПКА" })", false},
    {"KeyInAnotherCase", R"(setting = { file = "данные.ini", section = "ГЛАВНАЯ", key = "папка" })", false},
    {"SettingEquals", R"(setting = { file = "*.ini", section = "ГЛАВНАЯ", key = "ПАПКА", equals = "общая" })", true},
    {"SettingMatches", R"(setting = { file = "*.ini", section = "ГЛАВНАЯ", key = "ПАПКА", matches = "^об" })", true},
    // Near misses: another letter is not another case.
    {"OtherLibraryName", R"(library = { name = "библиотеки.dll" })", false},
    {"OtherValue", R"(setting = { file = "*.ini", section = "ГЛАВНАЯ", key = "ПАПКА", equals = "общие" })", false},
};
INSTANTIATE_TEST_SUITE_P(Names, RuleInAnyCase, ::testing::ValuesIn(kAnyCaseRules),
                         [](const auto& info) { return info.param.name; });

}  // namespace
