/*
 * Saves an enciphered queue of reports for tickets T-1 to T-4, runs the reader over it into a new
 * store with a one-rule knowledge base, then runs every SQL block of the README's fleet-questions
 * section on that store. Each block's rows must equal the answer at the same index, so a question
 * added to or reordered in the README needs its answer changed here too. Each case runs on both
 * SQLite and PostgreSQL through StoreTest.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "tests/reader/report_samples.h"
#include "tests/reader/store/store_fixture.h"

using namespace samples;

namespace {

class FleetQuestions : public StoreTest {};

// The SQL blocks of README.md's section on fleet questions, in order.
std::vector<std::string> ReadmeQuestions()
{
    // If the README cannot be opened, no questions are read, and the size check in the test fails.
    std::ifstream in(DORVEX_README);
    std::vector<std::string> questions;
    bool inSection = false;
    std::string block;
    bool inBlock = false;
    for (std::string line; std::getline(in, line);) {
        // Any heading line switches the section state, so the section ends at the next heading of
        // any level.
        if (line.starts_with("#"))
            inSection = line.starts_with("### Fleet questions");
        if (!inSection)
            continue;
        // Only a "```sql" fence opens a block, so a closing "```" outside a block is ignored.
        if (line == "```sql") {
            inBlock = true;
            block.clear();
        } else if (inBlock && line == "```") {
            inBlock = false;
            questions.push_back(block);
        } else if (inBlock) {
            block += line + "\n";
        }
    }
    return questions;
}

std::string Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // The date is taken in UTC and written as YYYY-MM-DD, which is 10 characters plus the NUL and
    // fits in 16 bytes.
    gmtime_r(&now, &utc);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
    return text;
}

const std::string kObi32Rule = R"([[rule]]
id = "obi32-save-crash"
severity = "error"
message = "{name} {version} crashes on save"
library = { name = "OBI32.DLL", version = "< 3.2.0.0" }
)";

std::string Scan(const std::string& obi32Version)
{
    return Lines({"Scanning...", "-DLL  ", "-DLL Found OBI32.DLL (" + obi32Version + ") in C:\\Program Files (x86)\\Velmora\\",
                  "-EXE  ", "-EXE Found Lumentra.exe in C:\\Program Files (x86)\\Velmora\\"});
}

// The write tests with the common data folder's failed.
std::string WriteTestsFailingInCommonData()
{
    std::string tests = kWriteTests;
    const std::string ok = "- Directory C:\\ProgramData\\Velmora\\VL_TestDirectory created\r\n";
    std::size_t at = tests.find(ok);
    // The verdict is searched for after the common-data line, so the verdict taken is the one for
    // that folder; 14 is the length of "Write test ok!".
    std::size_t verdict = tests.find("Write test ok!", at);
    return tests.substr(0, at) + "- Unable to create directory C:\\ProgramData\\Velmora\\VL_TestDirectory\r\n\r\n" +
           "WRITE TEST KO!" + tests.substr(verdict + 14);
}

std::string Settings(const std::string& language)
{
    // The two empty lines end the INI file's text in the report.
    return Lines({"[Read ini files]", "***********", "OPTIONS.INI", "***********", "[Main]", "Language=" + language, "", ""});
}

}  // namespace

// A small queue whose answers are known, and every question of the README run on it.
TEST_P(FleetQuestions, AnswersOfTheReadme)
{
    // T-1: OBI32 3.1 with the crash and a failed write test, then a later report with 3.2.
    Save("queue/T-1/Dorvex.log",
         Header("Windows7") + kProducts + WriteTestsFailingInCommonData() + kVirtualStoreNone + Settings("EN") + Scan("3.1.0.0"));
    // A second T-1 report, with passing write tests and version 3.2.0.0.
    Save("queue/T-1/later/Dorvex.log",
         Header("Windows7") + kProducts + kWriteTests + kVirtualStoreNone + Settings("EN") + Scan("3.2.0.0"));
    // T-2: a VirtualStore copy deleted in both of its reports.
    Save("queue/T-2/a.log", Header("Windows10") + kProducts + kWriteTests + kVirtualStoreDeleted + Settings("DE") + Scan("3.2.0.0"));
    // The only German header; the other headers give "English (United States)". Counting
    // Language=EN gives T-1 twice, T-2's b.log and T-3, which makes the answer "EN|4".
    Save("queue/T-2/b.log", Header("Windows10", "German (Germany)") + kProducts + kWriteTests + kVirtualStoreDeleted +
                                Settings("EN") + Scan("3.2.0.0"));
    // T-3: still on 3.1, its write test failed too.
    Save("queue/T-3/Dorvex.log", Header("Windows10") + kProducts + WriteTestsFailingInCommonData() + kVirtualStoreNone +
                                     Settings("EN") + Scan("3.1.0.1"));
    // A failed run, left out where a question says so.
    Save("queue/T-4/Dorvex.log", Lines({"Unknown error:", "-Step = Add header", "-Error = x", "", ""}));
    const std::string rules = WriteFile("kb.toml", kObi32Rule);
    const std::string store = NewStore();
    // The whole queue folder is passed as one input, and each ticket's reports sit in subfolders
    // below it.
    ReaderResult r = Run({"--store", store, "--rules", rules, (folder / "queue").string()});
    ASSERT_EQ(r.status, kReaderOk) << r.err;

    // Each row is its columns joined by "|". The five OS and language rows add up to 2+1+2
    // reports, with T-4's failed run not counted.
    const std::vector<std::vector<std::string>> answers = {
        {"T-3"},
        {"Windows10|1", "Windows7|1"},
        {"3|1|2|2", "3|2|3|0"},
        {"OBI32.DLL|3"},
        {"Windows10|English (United States)|2", "Windows10|German (Germany)|1", "Windows7|English (United States)|2"},
        {Today() + "|2"},
        {"EN|4"},
        {"T-2|virtualstore-copy-deleted"},
    };
    const std::vector<std::string> questions = ReadmeQuestions();
    // This check makes a README question added or removed fail here, instead of indexing past the
    // answers.
    ASSERT_EQ(questions.size(), answers.size());
    for (std::size_t i = 0; i < questions.size(); ++i)
        EXPECT_EQ(Rows(store, questions[i]), answers[i]) << questions[i];
}

INSTANTIATE_TEST_SUITE_P(Engines, FleetQuestions, ::testing::Values("sqlite", "postgresql"), EngineName);
