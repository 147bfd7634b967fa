// The settings texts of ini_profile_cases.h read by the reader's IniText: it must answer as
// Windows' GetPrivateProfileStringW does (ini_profile_windows_test.cpp measures that under Wine).
#include <gtest/gtest.h>

#include "reader/rules/ini_text.h"
#include "tests/reader/rules/ini_profile_cases.h"

namespace {

class ReaderProfile : public ::testing::TestWithParam<IniProfileCase> {};

TEST_P(ReaderProfile, AnswersAsWindowsDoes)
{
    const IniProfileCase& c = GetParam();
    std::vector<ReportLine> lines;
    for (const std::string& line : c.lines)
        lines.push_back({lines.size() + 1, line});
    const IniText ini(lines);
    const IniSection* section = ini.Section(c.section);
    const IniEntry* entry = section ? IniText::Key(*section, c.key) : nullptr;
    EXPECT_EQ(entry ? std::optional<std::string>(entry->value) : std::nullopt, c.answer);
}

INSTANTIATE_TEST_SUITE_P(Texts, ReaderProfile, ::testing::ValuesIn(IniProfileCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
