/*
 * Checks the JSON line that a parsed report is written as. Each test parses a sample report and
 * writes it through JsonOf, which also checks the line against the report schema. The test then
 * parses the line back with nlohmann::json and compares its members. The cases are a complete
 * report, texts converted from their code page, failed runs, a file that is not a report, the line
 * numbers and evidence of scan findings, and members left null for what a report lacks. The last
 * test checks the schema check itself by feeding it altered copies of a good line.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "reader/codepage/code_page.h"
#include "tests/reader/outputs/report_json_of.h"

using namespace samples;

TEST(ReportJson, OneObjectOnOneLineWithEveryPart)
{
    std::string text = JsonOf(ParseReport(Complete()));
    // The only newline must be the last byte, because a newline inside the object would split one
    // report over two JSON Lines records.
    ASSERT_EQ(text.find('\n'), text.size() - 1) << "JSON Lines: one line per report";
    nlohmann::json object = nlohmann::json::parse(text);
    EXPECT_EQ(object["file"], "Dorvex.log");
    EXPECT_EQ(object["status"], "ok");
    EXPECT_EQ(object["codepage"], 1252);
    // The source is "language" because code page 1252 comes from the header's language line; the
    // failed run below has no such line and reports "no-language-line".
    EXPECT_EQ(object["codepage_source"], "language");
    EXPECT_EQ(object["header"]["windows_type"], "Windows7");
    EXPECT_EQ(object["header"]["server"], false);
    EXPECT_TRUE(object["run_error"].is_null());
    EXPECT_EQ(object["products"]["items"][0]["version"], "5.0.31.0");
    EXPECT_EQ(object["products"]["no_products"], false);
    EXPECT_EQ(object["data_folders"].size(), 5u);
    EXPECT_EQ(object["data_folders"][3]["label"], "CSIDL_APPDATA");
    EXPECT_EQ(object["data_folders"][3]["write_test"], "ok");
    EXPECT_EQ(object["virtualstore"]["outcome"], "deleted");
    EXPECT_EQ(object["settings_files"][0]["name"], "OPTIONS.INI");
    EXPECT_EQ(object["settings_files"][0]["text"], "[Main]\r\nLanguage=EN\r\n");
    EXPECT_EQ(object["libraries"][0]["name"], "OBI32.DLL");
    EXPECT_EQ(object["libraries"][0]["folder"], "C:\\Program Files (x86)\\Velmora\\");
    EXPECT_EQ(object["programs"][0]["name"], "Lumentra.exe");
    EXPECT_TRUE(object["errors"].empty());
    ASSERT_EQ(object["findings"].size(), 1u);
    EXPECT_EQ(object["findings"][0]["code"], "virtualstore-copy-deleted");
    EXPECT_EQ(object["findings"][0]["severity"], "warning");
    EXPECT_EQ(object["findings"][0]["lines"][0]["line"], 72);
}

TEST(ReportJson, TextsAreUtf8AndEscaped)
{
    // These header language bytes are in code page 1251, and that language makes the report's code
    // page 1251, so the JSON must give them as UTF-8.
    std::string russian = "\xD0\xF3\xF1\xF1\xEA\xE8\xE9 (\xD0\xEE\xF1\xF1\xE8\xFF)";
    nlohmann::json object = nlohmann::json::parse(
        JsonOf(ParseReport(Header("Windows7", russian) + kProducts + kWriteTests + kVirtualStoreNone +
                           kHostileSettings + kScan)));
    EXPECT_EQ(object["header"]["language"], "Русский (Россия)");
    EXPECT_EQ(object["codepage"], 1251);
    // The settings text comes back unchanged: markup, quotes and the \x01 control are left to JSON
    // string escaping, not escaped for a page, and every line ends in CRLF, the last included.
    EXPECT_EQ(object["settings_files"][0]["text"], "<script>alert(1)</script>\r\ntitle=\"quoted\" & 'single'\x01\r\n");

    nlohmann::json failed = nlohmann::json::parse(
        JsonOf(ParseReport(Lines({"Unknown error:", "-Step = Add header", "-Error = No version", "", ""}))));
    EXPECT_EQ(failed["status"], "run-failed");
    EXPECT_EQ(failed["run_error"]["step"], "Add header");
    // With no header, there is no language line to choose a code page from.
    EXPECT_EQ(failed["codepage_source"], "no-language-line");
    EXPECT_TRUE(failed["header"].is_null());
    EXPECT_TRUE(failed["virtualstore"].is_null());

    // A message over several lines: all of it, and every line of it in the finding's evidence.
    const std::string severalLines = ErrorBlock<char>("Add header", "No version\r\nin C:\\A.exe\r\nCode 5");
    failed = nlohmann::json::parse(JsonOf(ParseReport(severalLines)));
    EXPECT_EQ(failed["run_error"]["error"], "No version\r\nin C:\\A.exe\r\nCode 5");
    ASSERT_EQ(failed["findings"].size(), 1u);
    // The finding quotes every line of the block from 1 to 5, continuation lines included, each
    // with its own number and text.
    EXPECT_EQ(failed["findings"][0]["lines"],
              nlohmann::json::parse(R"([{"line":1,"text":"Unknown error:"},{"line":2,"text":"-Step = Add header"},)"
                                    R"({"line":3,"text":"-Error = No version"},{"line":4,"text":"in C:\\A.exe"},)"
                                    R"({"line":5,"text":"Code 5"}])"));

    std::ostringstream out;
    // A file that is not a report still gets one line that passes the schema: status, reason and
    // an empty findings list, in this order, with none of the parsed members.
    WriteJsonFailureLine(out, "x.log", "not-a-report", "wrong key");
    ExpectMatchesSchema(out.str(), JsonSchema::kReport);
    EXPECT_EQ(out.str(), R"({"schema_version":1,"file":"x.log","status":"not-a-report","reason":"wrong key","findings":[]})"
                         "\n");
    nlohmann::json unread = nlohmann::json::parse(out.str());
    EXPECT_EQ(unread["status"], "not-a-report");
    EXPECT_EQ(unread["reason"], "wrong key");
}

// A scan line's evidence in JSON is the line as the report holds it, converted from its code page and
// escaped, for every line of a finding over libraries or programs: a library in versions and folders
// whose names leave ASCII, and a program in two folders, each listed several times.
TEST(ReportJson, ScanEvidenceIsTheReportsOwnLines)
{
    // A name and a folder outside ASCII make the evidence need conversion from 1251; the folder's
    // quotes and the tab after version 2.0 also need JSON escaping.
    const std::string cyrillicName = "\xCA\xEE\xE4.DLL";   // "Код.DLL" in code page 1251
    const std::string cyrillicFolder = "C:\\\xCF\xE0\xEF\xEA\xE0 \"1\"\\";  // a folder with quotes
    std::vector<std::string_view> scan = {"Scanning...", "-DLL  "};
    std::vector<std::string> lines;
    // Three rounds of three versions give nine library lines, with only the "1.0" lines in the
    // Cyrillic folder; the two rounds over two folders below give four program lines.
    for (int round = 0; round < 3; ++round)
        for (std::string version : {"1.0", "1.1", "2.0\t"})
            lines.push_back("-DLL Found " + cyrillicName + " (" + version + ") in " +
                            (version == "1.0" ? cyrillicFolder : std::string("C:\\A\\")));
    lines.push_back("-EXE  ");
    for (int round = 0; round < 2; ++round)
        for (const char* folder : {"C:\\A\\", "D:\\B\\"})
            lines.push_back(std::string("-EXE Found Lumentra.exe in ") + folder);
    for (const std::string& line : lines)
        scan.push_back(line);
    const std::string russian = "\xD0\xF3\xF1\xF1\xEA\xE8\xE9 (\xD0\xEE\xF1\xF1\xE8\xFF)";
    const std::string text = Header("Windows7", russian) + kProducts + kWriteTests + kVirtualStoreNone + kSettings +
                             Lines(scan);
    std::vector<std::string> reportLines;
    for (std::size_t at = 0, end; at < text.size(); at = end + 2) {
        end = text.find("\r\n", at);
        // The lines are converted with 1251 because the header's Russian language gives the report
        // that code page.
        reportLines.push_back(AnsiToUtf8(text.substr(at, end - at), 1251));
    }
    nlohmann::json object = nlohmann::json::parse(JsonOf(ParseReport(text)));
    std::size_t scanEvidence = 0;
    for (const nlohmann::json& finding : object["findings"])
        for (const nlohmann::json& line : finding["lines"]) {
            const std::size_t number = line["line"];
            ASSERT_LT(number - 1, reportLines.size());
            EXPECT_EQ(line["text"], reportLines[number - 1]) << finding["code"];
            scanEvidence += reportLines[number - 1].starts_with("-DLL Found") ||
                            reportLines[number - 1].starts_with("-EXE Found");
        }
    // Each quoted scan line is counted once per finding that quotes it, so the findings together
    // must quote 13 scan lines, as many as the report holds.
    EXPECT_EQ(scanEvidence, 13u) << "nine library lines and four program lines";
}

// Line numbers counted up one by one through every carry (99, 100, 999, 1000), also after a gap
// and in a finding's evidence.
TEST(ReportJson, LineNumbersOfLongLists)
{
    std::vector<std::string> lines;
    // The versions alternate 1.0 and 1.1, so all 1200 lines share one name with two versions,
    // which gives one component-versions-differ finding.
    for (int i = 0; i < 1200; ++i)
        lines.push_back("-DLL Found A.DLL (1." + std::to_string(i % 2) + ") in C:\\P\\");
    std::vector<std::string_view> scan = {"Scanning...", "-DLL  "};
    scan.insert(scan.end(), lines.begin(), lines.end());
    scan.push_back("-EXE  ");
    for (int i = 0; i < 3; ++i)
        scan.push_back("-EXE Found A.exe in C:\\P\\");
    const std::string text = Header() + kProducts + kWriteTests + kVirtualStoreNone + kSettings + Lines(scan);
    nlohmann::json object = nlohmann::json::parse(JsonOf(ParseReport(text)));
    // Numbers are checked against the first library's line, so the lengths of the header and
    // stages don't matter, while 1200 steps carry through 99, 100, 999 and 1000.
    const std::size_t first = object["libraries"][0]["line"];
    ASSERT_EQ(object["libraries"].size(), 1200u);
    for (std::size_t i = 0; i < 1200; ++i)
        ASSERT_EQ(object["libraries"][i]["line"], first + i) << i;
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(object["programs"][i]["line"], first + 1200 + 1 + i);
    std::size_t versionFindings = 0;
    for (const nlohmann::json& finding : object["findings"]) {
        if (finding["code"] != "component-versions-differ")
            continue;
        ++versionFindings;
        // The evidence holds every library line in report order, none dropped or folded.
        ASSERT_EQ(finding["lines"].size(), 1200u);
        for (std::size_t i = 0; i < 1200; ++i)
            ASSERT_EQ(finding["lines"][i]["line"], first + i) << i;
    }
    EXPECT_EQ(versionFindings, 1u);
}

// A fact the report does not hold is null, never an empty text or an empty list; "reached" says
// where the report stops.
TEST(ReportJson, WhatTheReportDoesNotHoldIsNull)
{
    struct Case {
        const char* what;
        std::string text;
        nlohmann::json expected;  // the members that must be so
    };
    const std::string complete = Complete();
    // Keeps the complete report up to the marker's first occurrence, cutting off that line and all
    // after it.
    auto cut = [&](std::string_view at) { return complete.substr(0, complete.find(at)); };
    const nlohmann::json noStages = {{"products", nullptr}, {"data_folders", nullptr}, {"virtualstore", nullptr},
                                     {"settings_files", nullptr}, {"libraries", nullptr}, {"programs", nullptr},
                                     {"errors", nullptr}};
    // Adds or overwrites members of a copy of the shared set, so a case lists only what differs
    // from it.
    auto with = [](nlohmann::json members, const nlohmann::json& more) {
        members.update(more);
        return members;
    };
    // Each case gives only the members that must hold. A failure inside the product stage leaves
    // no_products null even though the next heading was written. A failure at the header step lets
    // that stage end with no_products true.
    const Case cases[] = {
        {"cut in the header: its missing fields", cut("MS Windows language"),
         with(noStages, {{"schema_version", 1}, {"status", "cut-short"}, {"reached", "header"},
                         {"header", {{"program_version", "1.0.12.1"}, {"performed_on", "12/14/2019 10:31:02 AM"},
                                     {"windows_type", "Windows7"}, {"server", false}, {"windows_version", "6.1"},
                                     {"language", nullptr}, {"date_separator", nullptr},
                                     {"decimal_separator", nullptr}, {"thousand_separator", nullptr},
                                     {"time_separator", nullptr}}}})},
        {"cut in the write tests: the stages after it", cut("CSIDL_COMMON_APPDATA"),
         {{"reached", "write privileges"}, {"virtualstore", nullptr}, {"settings_files", nullptr},
          {"libraries", nullptr}, {"programs", nullptr}, {"errors", nullptr}}},
        {"cut before the VirtualStore outcome: no outcome, not \"none\"",
         Header() + kProducts + kWriteTests + "[Check VirtualStore]\r\n",
         {{"reached", "VirtualStore"}, {"virtualstore", {{"outcome", nullptr}, {"path", nullptr}, {"line", nullptr}}},
          {"settings_files", nullptr}}},
        {"a failed run before its first stage",
         Lines({"Unknown error:", "-Step = Add header", "-Error = No version", "", ""}),
         with(noStages, {{"status", "run-failed"}, {"reached", "error block"}, {"header", nullptr}})},
        // The fault: the stage's own flag (its next heading reached) made it "no products" although
        // the run failed in it.
        {"a run failed in the product stage, the next heading written: its products unknown",
         Lines({"Unknown error:", "-Step = Check program versions", "-Error = No version", "", "",
                "[Check program versions]", "CSIDL_PROGRAM_FILESX86 =  C:\\Program Files (x86)", "", "",
                "[Check write privileges]"}),
         {{"status", "run-failed"},
          {"products", {{"program_files", {{"label", "CSIDL_PROGRAM_FILESX86"}, {"folder", "C:\\Program Files (x86)"},
                                           {"found", true}, {"line", 7}}},
                        {"no_products", nullptr}, {"items", nlohmann::json::array()}}}}},
        {"a run failed at the header step holds the product stage whole",
         Lines({"Unknown error:", "-Step = Add header", "-Error = No version", "", "", "[Check program versions]",
                "CSIDL_PROGRAM_FILESX86 =  C:\\Program Files (x86)", "", "", "[Check write privileges]"}),
         {{"status", "run-failed"},
          {"products", {{"program_files", {{"label", "CSIDL_PROGRAM_FILESX86"}, {"folder", "C:\\Program Files (x86)"},
                                           {"found", true}, {"line", 7}}},
                        {"no_products", true}, {"items", nlohmann::json::array()}}}}},
    };
    for (const Case& c : cases) {
        nlohmann::json object = nlohmann::json::parse(JsonOf(ParseReport(c.text)));
        for (const auto& [key, value] : c.expected.items())
            EXPECT_EQ(object[key], value) << c.what << ": " << key;
    }
}

// The check of every JSON line against its schema finds what breaks the contract.
TEST(ReportJson, TheSchemaCheckFindsFaults)
{
#ifdef DORVEX_JSON_VALIDATOR
    nlohmann::json good = nlohmann::json::parse(JsonOf(ParseReport(Complete())));
    std::vector<std::pair<const char*, nlohmann::json>> faults;
    // Each fault is a copy of the good line with one change: push_back copies good, and then
    // back() is altered.
    faults.push_back({"no schema_version", good});
    faults.back().second.erase("schema_version");
    faults.push_back({"a placeholder object for a stage never reached", good});
    faults.back().second["virtualstore"] = nlohmann::json::object();
    faults.push_back({"a severity of its own", good});
    // Complete() has exactly one finding, as the first test asserts, so findings[0] exists.
    faults.back().second["findings"][0]["severity"] = "critical";
    faults.push_back({"a member the schema does not know", good});
    faults.back().second["extra"] = 1;
    for (const auto& [what, fault] : faults) {
        SCOPED_TRACE(what);
        const std::string line = fault.dump() + "\n";
        // The check must report a nonfatal failure whose message contains "JSON not as"; if it
        // accepts the line or fails fatally, this test fails.
        EXPECT_NONFATAL_FAILURE(ExpectMatchesSchema(line, JsonSchema::kReport), "JSON not as");
    }
#else
    GTEST_SKIP() << "the schema check runs in the native build";
#endif
}
