// The settings texts of ini_profile_cases.h read by the reader's IniText: it must answer as
// Windows' GetPrivateProfileStringW does (ini_profile_windows_test.cpp measures that under Wine).
#include <gtest/gtest.h>

#include "reader/parse/report_line_split.h"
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

// Each text's lines given in pieces of every size answer as the whole lines do: a lone CR or LF
// ends an INI line whichever piece holds it.
TEST(IniTextInPieces, AnswersAsWholeLinesDo)
{
    for (const IniProfileCase& c : IniProfileCases()) {
        for (std::size_t piece = 1; piece <= 5; ++piece) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            IniText ini;
            std::size_t number = 0;
            for (const std::string_view line : c.lines) {
                ++number;
                for (std::size_t at = 0; at == 0 || at < line.size(); at += piece)
                    ini.Piece(number, line.substr(std::min(at, line.size()), piece), at + piece >= line.size());
            }
            const IniSection* section = ini.Section(c.section);
            const IniEntry* entry = section ? IniText::Key(*section, c.key) : nullptr;
            EXPECT_EQ(entry ? std::optional<std::string>(entry->value) : std::nullopt, c.answer);
        }
    }
}

// A report line as long as a binary file: the INI lines in it are read (a lone CR ends one), each to
// its first kLongestIniLine bytes, and what they quote is the report line's beginning.
TEST(IniTextInPieces, ReadsAnOverlongLineBounded)
{
    const std::string filler(300 * 1024, 'f');
    const std::string longValue(kLongestIniLine + 1000, 'v');
    const std::string line = "[Main]\rFirst=1\r" + filler + "\rLong=" + longValue + "\r[Later]\nLast = 2";
    for (std::size_t piece : {std::size_t{1000}, std::size_t{4096}, std::size_t{65536}, line.size()}) {
        SCOPED_TRACE(piece);
        IniText ini;
        ini.Piece(7, "Before=0", true);
        for (std::size_t at = 0; at < line.size(); at += piece)
            ini.Piece(8, std::string_view(line).substr(at, piece), at + piece >= line.size());
        const IniSection* main = ini.Section("main");
        ASSERT_NE(main, nullptr);
        ASSERT_NE(IniText::Key(*main, "First"), nullptr);
        EXPECT_EQ(IniText::Key(*main, "First")->value, "1");
        // Fault: each key's quote a copy of the whole report line.
        EXPECT_EQ(IniText::Key(*main, "First")->line.number, 8u);
        EXPECT_EQ(IniText::Key(*main, "First")->line.text, line.substr(0, kLongestLineHeld));
        EXPECT_EQ(main->line.text, line.substr(0, kLongestLineHeld));
        // An INI line past the bound is cut there.
        ASSERT_NE(IniText::Key(*main, "Long"), nullptr);
        EXPECT_EQ(IniText::Key(*main, "Long")->value, longValue.substr(0, kLongestIniLine - 5));
        const IniSection* later = ini.Section("LATER");
        ASSERT_NE(later, nullptr);
        ASSERT_NE(IniText::Key(*later, "last"), nullptr);
        EXPECT_EQ(IniText::Key(*later, "last")->value, "2");
        EXPECT_EQ(IniText::Key(*later, "last")->line.text, line.substr(0, kLongestLineHeld));
    }
}
