/*
 * Checks rule matching from end to end. Each MatchCase pairs a rules file with a report built by
 * the rule_cases helpers and lists the expected findings as a code, a message and evidence line
 * numbers; the RuleMatching test compares them with what Matched returns. Line numbers refer to
 * the generated report text, and kFirstDll marks the first DLL line of the scan list. The tables
 * cover libraries and programs, products and Windows, write tests and VirtualStore, settings, and
 * combinations of conditions. The closing RuleFindings tests call ParseReport, DeriveFindings,
 * MatchRules and QuoteEvidence in that order to check severity, link, quoted evidence and the
 * folding of long evidence.
 */
#include <gtest/gtest.h>

#include "reader/findings/evidence_quote.h"
#include "tests/reader/quoted_findings.h"
#include "tests/reader/rules/example_rules.h"
#include "tests/reader/rules/rule_cases.h"

namespace rule_cases {
namespace {

TEST_P(RuleMatching, GivesTheExpectedFindings)
{
    // A finding's code is "rule:" followed by the rule's id, and an empty expected list means the
    // rule must not fire.
    EXPECT_EQ(Matched(GetParam().rules, GetParam().report), GetParam().expected);
}

// Rows for library matching: version bounds compared number by number with missing parts taken as
// 0, case-insensitive names, "*" and "?" wildcards, folders, and absence. Where several lines
// match, the placeholder joins their values with ", ". In SeveralFolders it gives "YEX.DLL,
// yex.dll" even though the report lists yex.dll first, and GORP.DLL stays out because only the yex
// name is in two folders. In ProgramInSeveralFolders the evidence is the two EXE lines, 88 and 89.
const MatchCase kLibraryCases[] = {
    {"BelowTheBound",
     example_rules::kObi32,
     Report(&Parts::scanLists, Scan({"-DLL Found OBI32.DLL (3.1.9.9) in D:\\Old\\"})),
     {{"rule:obi32-save-crash", "OBI32.DLL 3.1.9.9 in D:\\Old\\ crashes on save: install 3.2 or later", {kFirstDll}}}},
    // The edge: 3.2.0.0 is not below 3.2.0.0.
    {"AtTheBound",
     example_rules::kObi32,
     Report(&Parts::scanLists, Scan({"-DLL Found OBI32.DLL (3.2.0.0) in D:\\Old\\"})),
     {}},
    // Missing parts count as 0: "3.2" is 3.2.0.0.
    {"ShortBoundEqualsLongVersion",
     LibraryRule(R"({ name = "OBI32.DLL", version = "< 3.2" })"),
     Report(&Parts::scanLists, Scan({"-DLL Found OBI32.DLL (3.2.0.0) in D:\\Old\\"})),
     {}},
    {"ShortBoundIncludesEqual",
     LibraryRule(R"({ name = "OBI32.DLL", version = "<= 3.2" })"),
     Report(&Parts::scanLists, Scan({"-DLL Found OBI32.DLL (3.2.0.0) in D:\\Old\\"})),
     {{"rule:r", "OBI32.DLL 3.2.0.0 in D:\\Old\\", {kFirstDll}}}},
    {"JustAboveTheBound",
     LibraryRule(R"({ name = "OBI32.DLL", version = "> 3.2" })"),
     Report(&Parts::scanLists,
            Scan({"-DLL Found OBI32.DLL (3.2.0.0) in D:\\A\\", "-DLL Found OBI32.DLL (3.2.0.1) in D:\\B\\"})),
     {{"rule:r", "OBI32.DLL 3.2.0.1 in D:\\B\\", {kFirstDll + 1}}}},
    // Number by number, not as text: 3.10 is above 3.9.
    {"NumbersNotText",
     LibraryRule(R"({ name = "OBI32.DLL", version = ">= 3.10" })"),
     Report(&Parts::scanLists,
            Scan({"-DLL Found OBI32.DLL (3.9.0.0) in D:\\A\\", "-DLL Found OBI32.DLL (3.10.0.0) in D:\\B\\"})),
     {{"rule:r", "OBI32.DLL 3.10.0.0 in D:\\B\\", {kFirstDll + 1}}}},
    // A version that is not numbers is in no range, not even "!=".
    {"VersionNotNumbers",
     LibraryRule(R"({ name = "OBI32.DLL", version = "!= 1.0" })"),
     Report(&Parts::scanLists, Scan({"-DLL Found OBI32.DLL (3.2.x) in D:\\A\\"})),
     {}},
    {"NameInAnyCase",
     LibraryRule(R"({ name = "obi32.dll" })", "{name}"),
     Report(&Parts::scanLists,
            Scan({"-DLL Found OBI32.DLL (3.2.0.0) in D:\\A\\", "-DLL Found Obi32.Dll (3.2.0.0) in D:\\B\\"})),
     {{"rule:r", "OBI32.DLL, Obi32.Dll", {kFirstDll, kFirstDll + 1}}}},
    {"StarWildcard",
     LibraryRule(R"({ name = "obi*.dll" })", "{name}"),
     Report(&Parts::scanLists,
            Scan({"-DLL Found OBI32.DLL (3.2.0.0) in D:\\A\\", "-DLL Found YEX.DLL (1.0) in D:\\A\\"})),
     {{"rule:r", "OBI32.DLL", {kFirstDll}}}},
    // "?" stands for exactly one character.
    {"QuestionMarkWildcard",
     LibraryRule(R"({ name = "OBI3?.DLL" })", "{name}"),
     Report(&Parts::scanLists,
            Scan({"-DLL Found OBI320.DLL (3.2.0.0) in D:\\A\\", "-DLL Found OBI3.DLL (3.2.0.0) in D:\\A\\",
                  "-DLL Found OBI31.DLL (3.2.0.0) in D:\\A\\"})),
     {{"rule:r", "OBI31.DLL", {kFirstDll + 2}}}},
    // "?" is one character even where UTF-8 gives it two bytes (the report's "\xDC" is "Ü" in code page 1252).
    {"QuestionMarkOverTwoBytes",
     LibraryRule(R"({ name = "?ber.dll" })", "{name}"),
     Report(&Parts::scanLists, Scan({"-DLL Found \xDC"
                                     "ber.dll (1.0) in C:\\A\\",
                                     "-DLL Found \xDC"
                                     "xber.dll (1.0) in C:\\A\\"})),
     {{"rule:r",
       "\xC3\x9C"
       "ber.dll",
       {kFirstDll}}}},
    {"FolderPatternWithoutTrailingBackslash",
     LibraryRule(R"({ name = "*", folder = 'd:\backup\*' })", "{path}"),
     Report(&Parts::scanLists,
            Scan({"-DLL Found YEX.DLL (1.0) in D:\\Backup\\Velmora 4\\", "-DLL Found YEX.DLL (1.0) in D:\\Other\\"})),
     {{"rule:r", "D:\\Backup\\Velmora 4\\YEX.DLL", {kFirstDll}}}},
    {"SeveralFolders",
     LibraryRule(R"({ name = "*.dll", several_folders = true })", "{name} in {folder}"),
     Report(&Parts::scanLists, Scan({"-DLL Found yex.dll (1.0) in C:\\A\\", "-DLL Found GORP.DLL (1.0) in C:\\A\\",
                                     "-DLL Found YEX.DLL (1.0) in C:\\B\\"})),
     {{"rule:r", "YEX.DLL, yex.dll in C:\\A\\, C:\\B\\", {kFirstDll, kFirstDll + 2}}}},
    // One folder written in two cases is still one folder.
    {"OneFolderInTwoCases",
     LibraryRule(R"({ name = "yex.dll", several_folders = true })"),
     Report(&Parts::scanLists, Scan({"-DLL Found yex.dll (1.0) in C:\\A\\", "-DLL Found YEX.DLL (1.0) in c:\\a\\"})),
     {}},
    {"Absent",
     LibraryRule(R"({ name = "GORP.DLL", present = false })", "no GORP"),
     Report(&Parts::scanLists, Scan({"-DLL Found OBI32.DLL (3.2.0.0) in D:\\A\\"})),
     // The evidence is the scan's last line: the list went on to its end.
     {{"rule:r", "no GORP", {kFirstDll + 1}}}},
    {"AbsentButPresent",
     LibraryRule(R"({ name = "gorp.dll", present = false })", "no GORP"),
     Report(&Parts::scanLists, Scan({"-DLL Found GORP.DLL (3.2.0.0) in D:\\A\\"})),
     {}},
    // A report cut short in the scan does not show what is missing.
    {"AbsentInACutReport",
     LibraryRule(R"({ name = "GORP.DLL", present = false })", "no GORP"),
     Parts{.scanLists = Scan({"-DLL Found OBI32.DLL (3.2.0.0) in D:\\A\\"}), .complete = false}.Text(),
     {}},
    {"ProgramInSeveralFolders",
     Rule(R"(program = { name = "lumentra.exe", several_folders = true })", "{path}"),
     Report(&Parts::scanLists, Scan({}, {"-EXE Found Lumentra.exe in C:\\Program Files (x86)\\Velmora\\",
                                         "-EXE Found LUMENTRA.EXE in D:\\Backup\\"})),
     {{"rule:r", "C:\\Program Files (x86)\\Velmora\\Lumentra.exe, D:\\Backup\\LUMENTRA.EXE", {88, 89}}}},
};
// Instantiates the library and program rows under the prefix Libraries.
INSTANTIATE_TEST_SUITE_P(Libraries, RuleMatching, ::testing::ValuesIn(kLibraryCases),
                         [](const auto& info) { return info.param.name; });

// The default header describes Windows 7 at version 6.1 (WindowsVersionShort prints "Windows7
// 6.1"), so "> 6.1" fails while "= 6.1.0" holds once the missing part is padded with 0.
// ProductAtTheLowerBound shows the same padding: "5.0" equals the ">= 5.0" bound and is below 5.1.
// Each key a condition tests adds its own header line to the evidence, as type at 5 and
// thousand_separator at 11 give {5, 11}.
const MatchCase kProductAndWindowsCases[] = {
    {"ProductInRangeOnWindows10",
     example_rules::kOldLumentra,
     Report(&Parts::header, Header("Windows10")),
     {{"rule:old-lumentra-win10", "Lumentra 5.0.31.0 on Windows 10 needs the 2019 runtime", {5, 17}}}},
    {"ProductOnWindows7", example_rules::kOldLumentra, Report(&Parts::header, Header("Windows7")), {}},
    {"ProductAtTheUpperBound",
     Rule(R"(product = { name = "lumentra.exe", version = ">= 5.0 , < 5.1" })"),
     WithProduct("5.1.0.0"),
     {}},
    {"ProductAtTheLowerBound",
     Rule(R"(product = { name = "lumentra.exe", version = ">= 5.0 , < 5.1" })"),
     WithProduct("5.0"),
     {{"rule:r", "hit", {17}}}},
    {"ProductBelowTheLowerBound",
     Rule(R"(product = { name = "lumentra.exe", version = ">= 5.0 , < 5.1" })"),
     WithProduct("4.99.0.0"),
     {}},
    {"ProductFolder",
     Rule(R"(product = { name = "*.exe" })", "{name} in {folder}"),
     WithProduct("5.0"),
     {{"rule:r", "Lumentra.exe in C:\\Program Files (x86)\\Velmora\\", {17}}}},
    {"WindowsVersionEdge", Rule(R"(windows = { version = "> 6.1" })"), Parts().Text(), {}},
    {"WindowsVersionShort",
     Rule(R"(windows = { version = "= 6.1.0" })", "{windows} {windows_version}"),
     Parts().Text(),
     {{"rule:r", "Windows7 6.1", {6}}}},
    {"WindowsTypeInAnyCase",
     Rule(R"(windows = { type = "windows7", server = false })"),
     Parts().Text(),
     {{"rule:r", "hit", {5}}}},
    {"NotAServer", Rule(R"(windows = { server = true })"), Parts().Text(), {}},
    {"Server",
     Rule(R"(windows = { server = true, type = "WindowsServer2008" })", "{windows}"),
     Report(&Parts::header, Header("WindowsServer2008 (This is a MS Windows server)")),
     {{"rule:r", "WindowsServer2008", {5}}}},
    {"LanguageAndCodePage",
     Rule(R"(windows = { language = "german*", code_page = 1252 })", "{language} {code_page}"),
     Report(&Parts::header, Header("Windows7", "German (Germany)")),
     {{"rule:r", "German (Germany) 1252", {8}}}},
    {"OtherCodePage", Rule(R"(windows = { code_page = 1251 })"), Parts().Text(), {}},
    {"SeparatorValue",
     Rule(R"(windows = { type = "Windows7", thousand_separator = "," })"),
     Parts().Text(),
     {{"rule:r", "hit", {5, 11}}}},
    {"SeparatorOtherValue", Rule(R"(windows = { thousand_separator = "." })"), Parts().Text(), {}},
    {"SeparatorsEqual",
     Rule(R"(windows = { separators_equal = ["decimal", "thousand"] })", "{decimal_separator}"),
     Report(&Parts::header, Header("Windows7", "English (United States)", ",", ",")),
     {{"rule:r", ",", {10, 11}}}},
    {"SeparatorsDiffer", Rule(R"(windows = { separators_equal = ["thousand", "decimal"] })"), Parts().Text(), {}},
};
// Instantiates the product and Windows rows under the prefix ProductsAndWindows.
INSTANTIATE_TEST_SUITE_P(ProductsAndWindows, RuleMatching, ::testing::ValuesIn(kProductAndWindowsCases),
                         [](const auto& info) { return info.param.name; });

// The first write test fails where it creates its folder; the report is then three lines shorter
// before the VirtualStore stage.
std::string WithFailedWriteTest()
{
    return Report(&Parts::writeTests,
                  "[Check write privileges]\r\n" +
                      Lines({"CSIDL_COMMON_DOCUMENTS =  C:\\Users\\Public",
                             "- Directory C:\\Users\\Public\\Velmora does not exist",
                             "- Unable to create directory C:\\Users\\Public\\Velmora", "", "WRITE TEST KO!", "", ""}) +
                      kWriteTestsAfterFirst);
}

const MatchCase kWriteTestAndVirtualStoreCases[] = {
    {"FailedAtStep",
     Rule(R"(write_test = { step = "create directory" })", "{label}: {step} {path}"),
     WithFailedWriteTest(),
     {{"rule:r", "CSIDL_COMMON_DOCUMENTS: create directory C:\\Users\\Public\\Velmora", {21, 23, 25}}}},
    {"FailedAtAnotherStep", Rule(R"(write_test = { step = "create file" })"), WithFailedWriteTest(), {}},
    {"FailedByLabel",
     Rule(R"(write_test = { label = "csidl_common_*", failed = true })", "{folder}"),
     WithFailedWriteTest(),
     {{"rule:r", "C:\\Users\\Public", {21, 23, 25}}}},
    {"NoneFailed", Rule(R"(write_test = { failed = true })"), Parts().Text(), {}},
    {"PassedByLabel",
     Rule(R"(write_test = { label = "CSIDL_APPDATA", failed = false })", "{label}"),
     Parts().Text(),
     {{"rule:r", "CSIDL_APPDATA", {51, 58}}}},
    {"VirtualStoreDeleted",
     Rule(R"(virtualstore = { outcome = "deleted" })", "{outcome} {path}"),
     Parts().Text(),
     {{"rule:r", "deleted C:\\Users\\ann\\AppData\\Local\\VirtualStore\\Program Files (x86)\\Velmora", {72}}}},
    {"VirtualStoreOtherOutcome", Rule(R"(virtualstore = { outcome = "none" })"), Parts().Text(), {}},
};
// Instantiates the write test and VirtualStore rows under the prefix WriteTestsAndVirtualStore.
INSTANTIATE_TEST_SUITE_P(WriteTestsAndVirtualStore, RuleMatching, ::testing::ValuesIn(kWriteTestAndVirtualStoreCases),
                         [](const auto& info) { return info.param.name; });

const MatchCase kSettingCases[] = {
    {"ValueMatches",
     example_rules::kDataPathOnShare,
     Report(&Parts::settings, Settings("OPTIONS.INI", {"[Main]", "DataPath=\\\\srv\\data"})),
     {{"rule:datapath-on-share", "OPTIONS.INI [Main] DataPath=\\\\srv\\data: data on a network share", {79, 81, 82}}}},
    // A value of a crafted report long enough to overflow a recursive engine's stack still matches,
    // as a short one does (value_pattern_test.cpp holds the patterns that would hang or crash).
    {"LongValueMatches",
     example_rules::kDataPathOnShare,
     Report(&Parts::settings, Settings("OPTIONS.INI", {"[Main]", "DataPath=\\\\srv\\" + std::string(500000, 'x')})),
     {{"rule:datapath-on-share", "OPTIONS.INI [Main] DataPath=\\\\srv\\" + std::string(500000, 'x') + ": data on a network share",
       {79, 81, 82}}}},
    {"ValueAtTheBoundStillMatches",
     example_rules::kDataPathOnShare,
     Report(&Parts::settings, Settings("OPTIONS.INI", {"[Main]", "DataPath=\\\\" + std::string(4094, 'x')})),
     {{"rule:datapath-on-share", "OPTIONS.INI [Main] DataPath=\\\\" + std::string(4094, 'x') + ": data on a network share",
       {79, 81, 82}}}},
    {"ValueDoesNotMatch",
     example_rules::kDataPathOnShare,
     Report(&Parts::settings, Settings("OPTIONS.INI", {"[Main]", "DataPath=C:\\Data"})),
     {}},
    // The same key in another section is another setting.
    {"KeyInAnotherSection",
     example_rules::kDataPathOnShare,
     Report(&Parts::settings, Settings("OPTIONS.INI", {"[Main]", "Language=EN", "[Backup]", "DataPath=\\\\srv\\data"})),
     {}},
    // Blanks around names and values do not count, and neither does the case of a name.
    {"SectionAndKeyWithSpacesInOddCase",
     Rule(R"(setting = { file = "options.ini", section = "data paths", key = "SHARED FOLDER", equals = 'x:\' })",
          "[{section}] {key}={value}"),
     Report(&Parts::settings,
            Settings("OPTIONS.INI", {"  [ Data Paths ]", "; Shared Folder = Y:\\", "  Shared Folder =  X:\\  "})),
     {{"rule:r", "[Data Paths] Shared Folder=X:\\", {79, 81, 83}}}},
    // The first of two keys counts, as it does for the program that reads the file.
    {"DuplicatedKeyFirstCounts",
     example_rules::kDataPathOnShare,
     Report(&Parts::settings, Settings("OPTIONS.INI", {"[Main]", "DataPath=C:\\Data", "DataPath=\\\\srv\\data"})),
     {}},
    {"DuplicatedKeyFirstMatches",
     Rule(R"(setting = { file = "OPTIONS.INI", section = "Main", key = "DataPath", equals = 'c:\data' })", "{value}"),
     Report(&Parts::settings, Settings("OPTIONS.INI", {"[Main]", "DataPath=C:\\Data", "datapath=\\\\srv\\data"})),
     {{"rule:r", "C:\\Data", {79, 81, 82}}}},
    // Likewise the first of two sections: a key only in the second is missing for the program.
    {"DuplicatedSectionFirstCounts",
     Rule(R"(setting = { file = "OPTIONS.INI", section = "Main", key = "DataPath", missing = true })", "{key}"),
     Report(&Parts::settings, Settings("OPTIONS.INI", {"[Main]", "Language=EN", "[MAIN]", "DataPath=\\\\srv\\data"})),
     {{"rule:r", "DataPath", {79, 81}}}},
    {"KeyPresent",
     Rule(R"(setting = { file = "OPTIONS.INI", section = "Main", key = "language" })", "{key}={value}"),
     Parts().Text(),
     {{"rule:r", "Language=EN", {79, 81, 82}}}},
    {"KeyNotMissing",
     Rule(R"(setting = { file = "OPTIONS.INI", section = "Main", key = "Language", missing = true })"),
     Parts().Text(),
     {}},
    {"SectionMissing",
     Rule(R"(setting = { file = "OPTIONS.INI", section = "Paths", present = false })", "{section}"),
     Parts().Text(),
     {{"rule:r", "Paths", {79}}}},
    // A file the report does not hold tells nothing about its keys.
    // A line end of LF alone, which Windows reads as a line end too, inside one report line.
    {"LineFeedInsideAReportLine",
     Rule(R"(setting = { file = "OPTIONS.INI", section = "Main", key = "DataPath" })", "{value}"),
     Report(&Parts::settings, Settings("OPTIONS.INI", {"[Main]\nDataPath=C:\\Data\nLanguage=EN"})),
     {{"rule:r", "C:\\Data", {79, 81}}}},
    {"FileNotInTheReport",
     Rule(R"(setting = { file = "USER.INI", section = "Main", key = "DataPath", missing = true })"),
     Parts().Text(),
     {}},
    {"FileByWildcard",
     Rule(R"(setting = { file = "*.ini", section = "Main", key = "Language", equals = "en" })", "{file}"),
     Parts().Text(),
     {{"rule:r", "OPTIONS.INI", {79, 81, 82}}}},
};
// Instantiates the setting rows under the prefix Settings.
INSTANTIATE_TEST_SUITE_P(Settings, RuleMatching, ::testing::ValuesIn(kSettingCases),
                         [](const auto& info) { return info.param.name; });

// Rows where conditions combine: every top-level condition must hold, each entry of an array of
// one kind must hold, and an any holds through its first alternative that matches. In
// PlaceholderPrecedence "{{" and "}}" write literal braces around {name}, which gives
// "{OBI32.DLL}". RulesInFileOrder expects rule b's finding before rule a's, so findings follow the
// file's order, not their id or severity.
const MatchCase kCombinedCases[] = {
    {"BuiltInFinding",
     Rule(R"(finding = { code = "write-test-*", subject = "CSIDL_COMMON_DOCUMENTS" })", "{finding}"),
     WithFailedWriteTest(),
     {{"rule:r", "write-test-failed", {23, 25}}}},
    {"BuiltInFindingAbsent", Rule(R"(finding = { code = "write-test-failed" })"), Parts().Text(), {}},
    // Every condition must hold.
    {"AllConditionsHold",
     Rule("windows = { type = \"Windows7\" }\nvirtualstore = { outcome = \"deleted\" }"),
     Parts().Text(),
     {{"rule:r", "hit", {5, 72}}}},
    {"OneConditionFails",
     Rule("windows = { type = \"Windows8\" }\nvirtualstore = { outcome = \"deleted\" }"),
     Parts().Text(),
     {}},
    // An array of conditions of one kind: each must hold.
    {"ConditionsOfOneKind",
     Rule("[[rule.product]]\nname = \"Lumentra.exe\"\n[[rule.product]]\nname = \"Parsine.exe\"\npresent = false"),
     Parts().Text(),
     // The absent product's evidence is the folder the stage searched.
     {{"rule:r", "hit", {16, 17}}}},
    // Alternatives: the first that holds gives the values.
    {"FirstAlternativeThatHolds",
     Rule("virtualstore = { outcome = \"deleted\" }\nany = [ { windows = { type = \"Windows8\" } },\n"
          "  { windows = { type = \"Windows7\" } }, { windows = { thousand_separator = \",\" } } ]",
          "{windows}"),
     Parts().Text(),
     {{"rule:r", "Windows7", {5, 72}}}},
    {"NoAlternativeHolds",
     Rule("any = [ { windows = { type = \"Windows8\" } }, { windows = { type = \"Windows10\" } } ]"),
     Parts().Text(),
     {}},
    // The first condition that supplies a placeholder fills it: the library before the product.
    {"PlaceholderPrecedence",
     Rule("product = { name = \"Lumentra.exe\" }\nlibrary = { name = \"OBI32.DLL\" }", "{{{name}}} {version}"),
     Report(&Parts::scanLists, Scan({"-DLL Found OBI32.DLL (3.2.0.0) in D:\\A\\"})),
     {{"rule:r", "{OBI32.DLL} 3.2.0.0", {17, kFirstDll}}}},
    {"RulesInFileOrder",
     R"([[rule]]
id = "b"
severity = "info"
message = "second"
windows = { type = "Windows7" }
[[rule]]
id = "a"
severity = "error"
message = "first"
virtualstore = { outcome = "deleted" }
)",
     Parts().Text(),
     {{"rule:b", "second", {5}}, {"rule:a", "first", {72}}}},
};
// Instantiates the combined rows under the prefix Combined.
INSTANTIATE_TEST_SUITE_P(Combined, RuleMatching, ::testing::ValuesIn(kCombinedCases),
                         [](const auto& info) { return info.param.name; });

TEST(RuleFindings, CarrySeverityAndLink)
{
    const std::string text = Report(&Parts::scanLists, Scan({"-DLL Found OBI32.DLL (3.1.0.0) in D:\\Old\\"}));
    ParsedReport report = ParseReport(text);
    // DeriveFindings supplies the built-in findings that finding conditions read; MatchRules
    // returns the rule findings with their evidence as line numbers.
    std::vector<Finding> found =
        MatchRules(CompileRules(example_rules::kObi32, "kb.toml"), report, DeriveFindings(report));
    // Fills in each evidence line's text from the raw report in its code page; the lines
    // comparison below depends on this call.
    QuoteEvidence(found, report.codePage, text);
    ASSERT_EQ(found.size(), 1u);
    // The example rule declares severity "error" and a link, and both must pass unchanged into the
    // finding.
    EXPECT_EQ(found[0].severity, Severity::kError);
    EXPECT_EQ(found[0].link, "https://support.example.com/kb/1234");
    EXPECT_EQ(found[0].lines,
              (std::vector<ReportLine>{{kFirstDll, "-DLL Found OBI32.DLL (3.1.0.0) in D:\\Old\\"}}));
}

// The evidence of a setting is the report's own lines, numbered as the report numbers them.
TEST(RuleFindings, SettingEvidenceIsTheReportsLines)
{
    const std::string text = Parts().Text();
    ParsedReport report = ParseReport(text);
    // An empty list of built-in findings is enough here, since a setting condition reads only the
    // parsed report.
    std::vector<Finding> found = MatchRules(
        CompileRules(Rule(R"(setting = { file = "OPTIONS.INI", section = "Main", key = "Language" })"), "s.toml"),
        report, {});
    QuoteEvidence(found, report.codePage, text);
    ASSERT_EQ(found.size(), 1u);
    // The quoted lines are the report's file name, section header and key line, in report order.
    EXPECT_EQ(found[0].lines,
              (std::vector<ReportLine>{{79, "OPTIONS.INI"}, {81, "[Main]"}, {82, "Language=EN"}}));
}

// The fault: a rule over an item listed on many lines gathered every line with its text, and every
// line was quoted and shown. Now its lines are numbers, the first few shown and quoted, the others
// folded and read back where listed, none lost.
TEST(RuleFindings, ManyLinesFoldedPastTheFirst)
{
    // Five more matching lines than are shown, so exactly five must be folded.
    constexpr std::size_t kCopies = kMostShownLines + 5;
    std::vector<std::string> dlls;
    for (std::size_t i = 0; i < kCopies; ++i)
        dlls.push_back("-DLL Found OBI32.DLL (3.1.0.0) in D:\\F" + std::to_string(i) + "\\");
    // The string_views point into dlls, which stays alive for the whole test.
    const std::string text = Report(&Parts::scanLists, Scan(std::vector<std::string_view>(dlls.begin(), dlls.end())));
    ParsedReport report = ParseReport(text);
    std::vector<Finding> found =
        MatchRules(CompileRules(example_rules::kObi32, "kb.toml"), report, DeriveFindings(report));
    ASSERT_EQ(found.size(), 1u);
    // Before QuoteEvidence no line holds text: MatchRules records numbers only, and TextAt returns
    // nullptr for each.
    for (std::size_t i = 0; i < found[0].lines.size(); ++i)
        EXPECT_EQ(found[0].lines.TextAt(i), nullptr) << "line " << i << " held its text";
    QuoteEvidence(found, report.codePage, text);
    const Finding& finding = found[0];
    ASSERT_EQ(finding.lines.size(), kCopies);
    std::vector<std::size_t> shown, folded;
    // The first callback receives each shown line with its count, and the second receives each
    // folded line.
    VisitEvidence(
        finding,
        [&](const ReportLine& line, std::size_t count) {
            EXPECT_EQ(count, 1u);
            // The matching lines are consecutive from kFirstDll, so subtracting it gives the index
            // into dlls.
            EXPECT_EQ(line.text, dlls[line.number - kFirstDll]);
            shown.push_back(line.number);
        },
        [&](const ReportLine& line) {
            EXPECT_EQ(line.text, "") << "a folded line is read back, not quoted";
            folded.push_back(line.number);
        });
    EXPECT_EQ(shown.size(), kMostShownLines);
    // The shown lines are the first kMostShownLines in report order, ending at kFirstDll +
    // kMostShownLines - 1.
    EXPECT_EQ(shown.back(), kFirstDll + kMostShownLines - 1);
    EXPECT_EQ(folded.size(), kCopies - kMostShownLines);
    // Reads every evidence line back from the parsed report, folded ones included, so all kCopies
    // lines come back with their text.
    const std::vector<ReportLine> listed = EvidenceTexts(report, finding);
    ASSERT_EQ(listed.size(), kCopies);
    for (std::size_t i = 0; i < kCopies; ++i)
        EXPECT_EQ(listed[i], (ReportLine{kFirstDll + i, dlls[i]}));
}

}  // namespace
}  // namespace rule_cases
