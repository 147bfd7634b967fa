#include <gtest/gtest.h>

#include "reader/base/reader_failure.h"
#include "reader/rules/rules_file.h"
#include "tests/reader/reader_scratch.h"
#include "tests/reader/rules/example_rules.h"

namespace {

// The message the rules file is refused with, or "" when it is accepted.
std::string Refusal(const std::string& text)
{
    // When CompileRules returns normally the try block ends and "" is returned, which is how
    // accepted rows pass. Only ReaderFailure is caught, so any other exception escapes and gtest
    // reports it as an error. The status check is an EXPECT, not an ASSERT, so the message is
    // still returned and compared even when the status is wrong.
    try {
        // The name given here is the prefix of every expected message; the compiled RuleSet is
        // discarded because only a refusal matters.
        CompileRules(text, "kb.toml");
    } catch (const ReaderFailure& failure) {
        EXPECT_EQ(failure.status, kReaderBadRules);
        return failure.message;
    }
    return "";
}

// A rule with id "r" whose lines after the id (from line 3) are given.
std::string RuleWith(const std::string& lines)
{
    return "[[rule]]\nid = \"r\"\n" + lines + "\n";
}

const std::string kHead = "severity = \"warning\"\nmessage = \"m\"\n";  // lines 3 and 4

// name becomes the gtest parameter name, so it must be unique within its table and made only of
// letters, digits and underscores; text is the whole file; message is the exact refusal, or ""
// when the file must be accepted.
struct BadFileCase {
    const char* name;
    std::string text;
    std::string message;
};

class BadRulesFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadRulesFile, IsRefusedWithItsMessage)
{
    // Plain string equality: the column, the quoting and the order of any listed known values are
    // all part of what is checked.
    EXPECT_EQ(Refusal(GetParam().text), GetParam().message);
}

// Syntax errors come from the TOML parser and keep its wording; key errors point at the offending
// key or value. For example, in UnknownKeyInCondition the line reads library = { name = "A",
// verison = "1" }, and the misspelt key begins at column 25. NoCondition has no key to blame, so
// it points at the rule's header at 1:1. EmptyAlternatives shows that an empty any array is
// refused as if it were not an array of tables.
const BadFileCase kSyntaxAndKeys[] = {
    {"SyntaxError", "[[rule]\nid = \"r\"\n", "kb.toml:1:8: Error while parsing table header: expected ']', saw '\\n'"},
    {"UnterminatedString", RuleWith("severity = \"warning\nmessage = \"m\""),
     "kb.toml:3:20: Error while parsing string: unescaped control characters other than TAB (U+0009) are explicitly "
     "prohibited"},
    {"UnknownTopLevelKey", "title = \"rules\"\n",
     "kb.toml:1:1: unknown key \"title\" (a rules file holds [[rule]] tables only)"},
    {"RuleNotATable", "rule = 1\n", "kb.toml:1:8: \"rule\" must be tables, each written [[rule]]"},
    {"UnknownCondition", RuleWith(kHead + "librari = { name = \"A\" }"),
     "kb.toml:5:1: rule \"r\": unknown condition \"librari\""},
    {"UnknownKeyInCondition", RuleWith(kHead + "library = { name = \"A\", verison = \"1\" }"),
     "kb.toml:5:25: rule \"r\": unknown key \"verison\" in library (known: \"name\", \"version\", \"folder\", "
     "\"present\", \"several_folders\", \"count\")"},
    {"UnknownKeyInAlternative", RuleWith(kHead + "any = [ { windows = { type = \"Windows7\" } }, { link = \"x\" } ]"),
     "kb.toml:5:48: rule \"r\": unknown condition \"link\" in an alternative"},
    {"ConditionNotATable", RuleWith(kHead + "library = \"OBI32.DLL\""),
     "kb.toml:5:11: rule \"r\": \"library\" must be a table such as { name = \"...\" }, or an array of them"},
    {"WrongType", RuleWith(kHead + "library = { name = \"A\", present = \"no\" }"),
     "kb.toml:5:35: rule \"r\": \"present\" must be true or false"},
    {"NoCondition", RuleWith(kHead), "kb.toml:1:1: rule \"r\": no condition"},
    // A character the TOML library's whitespace test once left undefined (U+01DE, U+3001, U+FEFE).
    {"LetterRightAfterAValue", "[[rule]]\nid = 1\xC7\x9E\n",
     "kb.toml:2:7: Error while parsing decimal integer: expected digit, saw '\xC7\x9E'"},
    {"IdeographicCommaRightAfterAValue", "[[rule]]\nid = 1\xE3\x80\x81\n",
     "kb.toml:2:7: Error while parsing decimal integer: expected digit, saw '\xE3\x80\x81'"},
    {"PresentationFormRightAfterAValue", "[[rule]]\nid = 1\xEF\xBB\xBE\n",
     "kb.toml:2:7: Error while parsing decimal integer: expected digit, saw '\xEF\xBB\xBE'"},
    {"EmptyAlternatives", RuleWith(kHead + "any = []"),
     "kb.toml:5:7: rule \"r\": \"any\" must be an array of tables, each one alternative"},
};
// The lambda names each instance after its row, so a failure reads like
// SyntaxAndKeys/BadRulesFile.IsRefusedWithItsMessage/NoCondition.
INSTANTIATE_TEST_SUITE_P(SyntaxAndKeys, BadRulesFile, ::testing::ValuesIn(kSyntaxAndKeys),
                         [](const auto& info) { return info.param.name; });

// Rows for the rule's own fields: id, severity, message and link. A missing field is reported at
// the header (1:1); a bad value is reported at its opening quote, for example 5:8 in link = "...",
// where "link = " takes 7 columns. The two rows whose message is "" must compile. The last row
// shows that a control character in a key, written as an escape in TOML, is printed in the message
// as an escape rather than as the raw byte.
const BadFileCase kRuleFields[] = {
    {"NoId", "[[rule]]\nseverity = \"info\"\n", "kb.toml:1:1: the rule has no \"id\""},
    {"IdWithBlank", "[[rule]]\nid = \"a b\"\n",
     "kb.toml:2:6: the id \"a b\" may hold only letters a to z, digits, \"-\", \"_\" and \".\""},
    {"DuplicateId", RuleWith(kHead + "windows = { server = true }") + RuleWith(kHead + "windows = { server = false }"),
     "kb.toml:7:6: the id \"r\" is given twice (first at kb.toml:1:1)"},
    {"NoSeverity", RuleWith("message = \"m\"\nwindows = { server = true }"),
     "kb.toml:1:1: rule \"r\": no \"severity\""},
    {"UnknownSeverity", RuleWith("severity = \"critical\"\nmessage = \"m\"\nwindows = { server = true }"),
     "kb.toml:3:12: rule \"r\": the severity \"critical\" is none of \"error\", \"warning\", \"info\""},
    {"NoMessage", RuleWith("severity = \"info\"\nwindows = { server = true }"),
     "kb.toml:1:1: rule \"r\": no \"message\""},
    {"EmptyMessage", RuleWith("severity = \"info\"\nmessage = \"\"\nwindows = { server = true }"),
     "kb.toml:4:11: rule \"r\": the message is empty"},
    {"LinkNotAWebAddress", RuleWith(kHead + "link = \"javascript:alert(1)\"\nwindows = { server = true }"),
     "kb.toml:5:8: rule \"r\": the link \"javascript:alert(1)\" is not a web address (https://...)"},
    // The page makes the link clickable: nothing in it may end the attribute it stands in.
    {"LinkWithQuote", RuleWith(kHead + "link = \"https://kb.example.com/a'onclick=x\"\nwindows = { server = true }"),
     "kb.toml:5:8: rule \"r\": the link \"https://kb.example.com/a'onclick=x\" is not a web address (https://...)"},
    {"LinkWithoutHost", RuleWith(kHead + "link = \"https://\"\nwindows = { server = true }"),
     "kb.toml:5:8: rule \"r\": the link \"https://\" is not a web address (https://...)"},
    // Printable ASCII only: a blank or a bidirectional control (written as such) would make the
    // address read as another.
    {"LinkWithBlank", RuleWith(kHead + "link = \"https://kb.example.com/a b\"\nwindows = { server = true }"),
     "kb.toml:5:8: rule \"r\": the link \"https://kb.example.com/a b\" is not a web address (https://...)"},
    {"LinkWithBidiControl",
     RuleWith(kHead + "link = \"https://kb.example.com/\u202Etxt.exe\"\nwindows = { server = true }"),
     "kb.toml:5:8: rule \"r\": the link \"https://kb.example.com/\\u202etxt.exe\" is not a web address (https://...)"},
    {"LinkBeyondAscii", RuleWith(kHead + "link = \"https://kb.example.com/é\"\nwindows = { server = true }"),
     "kb.toml:5:8: rule \"r\": the link \"https://kb.example.com/é\" is not a web address (https://...)"},
    {"LinkWithOtherScheme", RuleWith(kHead + "link = \"HTTPSX://kb.example.com/\"\nwindows = { server = true }"),
     "kb.toml:5:8: rule \"r\": the link \"HTTPSX://kb.example.com/\" is not a web address (https://...)"},
    // The scheme in any case is the scheme.
    {"LinkSchemeInUpperCase", RuleWith(kHead + "link = \"HTTPS://kb.example.com/a\"\nwindows = { server = true }"), ""},
    {"LinkSchemeInMixedCase", RuleWith(kHead + "link = \"Http://kb.example.com/a\"\nwindows = { server = true }"), ""},
    {"ControlCharacterShownEscaped", RuleWith(kHead + "\"lib\\u001b\" = {}"),
     "kb.toml:5:1: rule \"r\": unknown condition \"lib\\x1b\""},
};
// Same naming as the other suites, so the row names here must not clash within this instantiation.
INSTANTIATE_TEST_SUITE_P(RuleFields, BadRulesFile, ::testing::ValuesIn(kRuleFields),
                         [](const auto& info) { return info.param.name; });

// Rows for version ranges, counts, patterns and the fixed vocabularies of condition values. In
// RangeWithoutComma the text after ">=" runs on to the next comma, so "5.0 < 5.1" is read as one
// version and refused: the comparisons in a range must be separated by commas. CodePageOutOfRange
// uses 70000, which is above the 65535 limit. Each vocabulary error lists every accepted value, so
// adding a value changes the expected text.
const BadFileCase kRangesAndPatterns[] = {
    {"VersionNotNumbers", RuleWith(kHead + "library = { name = \"A\", version = \"< 3.2.x\" }"),
     "kb.toml:5:35: rule \"r\": bad version range \"< 3.2.x\": \"3.2.x\" is not a version (numbers and dots)"},
    {"RangeWithoutComma", RuleWith(kHead + "library = { name = \"A\", version = \">= 5.0 < 5.1\" }"),
     "kb.toml:5:35: rule \"r\": bad version range \">= 5.0 < 5.1\": \"5.0 < 5.1\" is not a version (numbers and dots)"},
    {"OperatorWithoutVersion", RuleWith(kHead + "product = { name = \"A\", version = \">= 5.0,<\" }"),
     "kb.toml:5:35: rule \"r\": bad version range \">= 5.0,<\": a comparison without a version"},
    {"EmptyRange", RuleWith(kHead + "windows = { version = \"\" }"),
     "kb.toml:5:23: rule \"r\": bad version range \"\": a comparison without a version"},
    {"EmptyNamePattern", RuleWith(kHead + "library = { name = \"\" }"),
     "kb.toml:5:20: rule \"r\": \"name\" is an empty pattern"},
    {"BadRegularExpression",
     RuleWith(kHead + "setting = { file = \"A.INI\", section = \"S\", key = \"K\", matches = '(x' }"),
     "kb.toml:5:65: rule \"r\": bad pattern \"(x\": a \"(\" is not closed"},
    {"ProgramVersion", RuleWith(kHead + "program = { name = \"A.EXE\", version = \"< 2\" }"),
     "kb.toml:5:39: rule \"r\": the drive scan lists programs without their version; an installed program's version "
     "is a \"product\" condition"},
    {"UnknownWindowsType", RuleWith(kHead + "windows = { type = \"Windows11\" }"),
     "kb.toml:5:20: rule \"r\": unknown Windows type \"Windows11\" (known: \"Windows2K\", \"Windows7\", \"Windows8\", "
     "\"Windows10\", \"Windows64Bit\", \"Windows81\", \"Windows95\", \"Windows95OSR2\", \"Windows98\", "
     "\"Windows98SE\", \"Windows2003\", \"Windows2003R2\", \"WindowsME\", \"WindowsNT3\", \"WindowsNT4\", "
     "\"WindowsServer2008\", \"WindowsServer2008R2\", \"WindowsServer2012\", \"WindowsServer2012R2\", "
     "\"WindowsServer2016\", \"WindowsVista\", \"WindowsXP\", \"WindowsXP64\", \"Unknown\")"},
    {"SameSeparatorTwice", RuleWith(kHead + "windows = { separators_equal = [\"date\", \"date\"] }"),
     "kb.toml:5:32: rule \"r\": \"separators_equal\" names the same separator twice"},
    {"UnknownSeparator", RuleWith(kHead + "windows = { separators_equal = [\"date\", \"list\"] }"),
     "kb.toml:5:41: rule \"r\": \"separators_equal\" names two of \"date\", \"decimal\", \"thousand\", \"time\""},
    {"CodePageOutOfRange", RuleWith(kHead + "windows = { code_page = 70000 }"),
     "kb.toml:5:25: rule \"r\": \"code_page\" must be a number from 1 to 65535"},
    {"UnknownStep", RuleWith(kHead + "write_test = { step = \"write file\" }"),
     "kb.toml:5:23: rule \"r\": unknown write test step \"write file\" (known: \"create directory\", \"create file\", "
     "\"delete file\", \"remove directory\")"},
    {"StepOfAPassedTest", RuleWith(kHead + "write_test = { step = \"create file\", failed = false }"),
     "kb.toml:5:14: rule \"r\": write_test: a \"step\" is where the test failed, so \"failed = false\" cannot hold"},
    {"UnknownOutcome", RuleWith(kHead + "virtualstore = { outcome = \"kept\" }"),
     "kb.toml:5:28: rule \"r\": unknown VirtualStore outcome \"kept\" (known: \"none\", \"deleted\", \"unable\", "
     "\"error\")"},
    {"ValueWithoutKey", RuleWith(kHead + "setting = { file = \"A.INI\", section = \"S\", equals = \"1\" }"),
     "kb.toml:5:11: rule \"r\": setting: a value is tested under a \"key\""},
    {"TwoValueTests",
     RuleWith(kHead + "setting = { file = \"A.INI\", section = \"S\", key = \"K\", equals = \"1\", missing = true }"),
     "kb.toml:5:11: rule \"r\": setting: give one of \"equals\", \"matches\", \"missing\", \"present\""},
    // A "finding" condition looks at built-in findings: a code that names none would never hold.
    {"UnknownFindingCode", RuleWith(kHead + "finding = { code = \"write-tests-failed\" }"),
     "kb.toml:5:20: rule \"r\": the finding code \"write-tests-failed\" names no built-in finding (README.md lists "
     "their codes; a rule cannot look at another rule's finding)"},
    {"FindingCodePatternMatchingNone", RuleWith(kHead + "finding = { code = \"virtualstore-*-failed\" }"),
     "kb.toml:5:20: rule \"r\": the finding code \"virtualstore-*-failed\" names no built-in finding (README.md "
     "lists their codes; a rule cannot look at another rule's finding)"},
    {"AnotherRulesFinding", RuleWith(kHead + "finding = { code = \"rule:obi32-save-crash\" }"),
     "kb.toml:5:20: rule \"r\": the finding code \"rule:obi32-save-crash\" names no built-in finding (README.md "
     "lists their codes; a rule cannot look at another rule's finding)"},
    {"AbsentInSeveralFolders", RuleWith(kHead + "library = { name = \"A\", present = false, several_folders = true }"),
     "kb.toml:5:11: rule \"r\": library: \"present = false\" and \"several_folders = true\" cannot both hold"},
};
// Instantiates the range and pattern rows under the prefix RangesAndPatterns.
INSTANTIATE_TEST_SUITE_P(RangesAndPatterns, BadRulesFile, ::testing::ValuesIn(kRangesAndPatterns),
                         [](const auto& info) { return info.param.name; });

std::string MessageRule(const std::string& message, const std::string& conditions)
{
    return RuleWith("severity = \"info\"\nmessage = \"" + message + "\"\n" + conditions);
}

// Placeholders must be supplied by the conditions, and a stray brace is an error of its own.
// "{Name}" is not a known placeholder in that case, so it is refused as a "{" that begins no
// placeholder, not as an unsupplied one. In the last row the library supplies {name}, {version},
// {folder} and {path} while the program lacks {version}, so only the three shared names are
// offered.
const BadFileCase kPlaceholders[] = {
    {"NotSupplied", MessageRule("{file}", "library = { name = \"A\" }"),
     "kb.toml:4:11: rule \"r\": the placeholder {file} names nothing the rule's conditions match (they supply "
     "{name}, {version}, {folder}, {path})"},
    {"Misspelt", MessageRule("{Name}", "library = { name = \"A\" }"),
     "kb.toml:4:11: rule \"r\": the message has a \"{\" that begins no placeholder (write \"{{\" for the brace "
     "itself)"},
    {"LoneClosingBrace", MessageRule("a } b", "library = { name = \"A\" }"),
     "kb.toml:4:11: rule \"r\": the message has a \"}\" that ends no placeholder (write \"}}\" for the brace itself)"},
    // Nothing was found, so there is no name to give.
    {"AbsentItem", MessageRule("{name} is missing", "library = { name = \"A\", present = false }"),
     "kb.toml:4:11: rule \"r\": the placeholder {name} names nothing the rule's conditions match (they supply none)"},
    {"MissingValue",
     MessageRule("{value}", "setting = { file = \"A.INI\", section = \"S\", key = \"K\", missing = true }"),
     "kb.toml:4:11: rule \"r\": the placeholder {value} names nothing the rule's conditions match (they supply "
     "{file}, {section}, {key})"},
    // Each alternative may be the one that holds, so each must supply it.
    {"NotSuppliedByEveryAlternative",
     MessageRule("{version}", "any = [ { library = { name = \"A\" } }, { program = { name = \"B\" } } ]"),
     "kb.toml:4:11: rule \"r\": the placeholder {version} names nothing the rule's conditions match (they supply "
     "{name}, {folder}, {path})"},
};
// Instantiates the placeholder rows under the prefix Placeholders.
INSTANTIATE_TEST_SUITE_P(Placeholders, BadRulesFile, ::testing::ValuesIn(kPlaceholders),
                         [](const auto& info) { return info.param.name; });

// A rule whose conditions are given at line 5.
std::string ConditionsRule(const std::string& conditions)
{
    return RuleWith(kHead + conditions);
}

// 33 groups, each inside the last.
std::string NestedNots(int depth)
{
    // Each pass wraps the whole text in one more "not" group, so depth d gives d groups around one
    // windows condition. The outermost "{" is at column 7 after "not = ", and each inner "not = {
    // " adds 8 columns, so the 33rd group opens at 7 + 8 * 32 = 263, the column NestedTooDeep
    // expects.
    std::string conditions = "windows = { server = true }";
    for (int i = 0; i < depth; ++i)
        conditions = "not = { " + conditions + " }";
    return conditions;
}

// Rows where the range or condition is readable but could never hold. "> 1.0, <= 1" is empty
// because 1 and 1.0 compare equal. "> 3, < 4" has no whole number between its bounds. "2025-02-29"
// is refused because 2025 is not a leap year. After "2026-01-01" and before "2026-01-02" leaves no
// day between the two. The "not" and "all" rows show that empty groups are refused and that a not
// takes a table, not an array.
const BadFileCase kLanguage[] = {
    // Tests that can never hold, or always do: a mistake to say so before any report is read.
    {"VersionRangeOfNoVersion", ConditionsRule("library = { name = \"A\", version = \">= 2, < 1.9\" }"),
     "kb.toml:5:35: rule \"r\": bad version range \">= 2, < 1.9\": no version is in it"},
    {"VersionRangeMeetingOutside", ConditionsRule("dorvex = { version = \"> 1.0, <= 1\" }"),
     "kb.toml:5:22: rule \"r\": bad version range \"> 1.0, <= 1\": no version is in it"},
    {"VersionBelowZero", ConditionsRule("windows = { version = \"< 0\" }"),
     "kb.toml:5:23: rule \"r\": bad version range \"< 0\": no version is in it"},
    {"CountBelowZero", ConditionsRule("library = { name = \"A\", count = \"< 0\" }"),
     "kb.toml:5:33: rule \"r\": bad count \"< 0\": no count is in it"},
    {"CountBetweenNeighbours", ConditionsRule("library = { name = \"A\", count = \"> 3, < 4\" }"),
     "kb.toml:5:33: rule \"r\": bad count \"> 3, < 4\": no count is in it"},
    {"CountExcludedWhole", ConditionsRule("library = { name = \"A\", count = \">= 3, <= 3, != 3\" }"),
     "kb.toml:5:33: rule \"r\": bad count \">= 3, <= 3, != 3\": no count is in it"},
    {"CountNotANumber", ConditionsRule("program = { name = \"A\", count = \"> 2.5\" }"),
     "kb.toml:5:33: rule \"r\": bad count \"> 2.5\": \"2.5\" is not a count (a whole number)"},
    {"CountOfAbsent", ConditionsRule("library = { name = \"A\", present = false, count = \"1\" }"),
     "kb.toml:5:11: rule \"r\": library: \"present = false\" and a \"count\" cannot both be given (no line found is "
     "count = \"0\")"},
    {"EmptySection", ConditionsRule("setting = { file = \"A.INI\", section = \"\" }"),
     "kb.toml:5:39: rule \"r\": \"section\" is empty"},
    {"EmptyKey", ConditionsRule("setting = { file = \"A.INI\", section = \"S\", key = \"\" }"),
     "kb.toml:5:50: rule \"r\": \"key\" is empty"},
    {"EmptyEquals", ConditionsRule("setting = { file = \"A.INI\", section = \"S\", key = \"K\", equals = \"\" }"),
     "kb.toml:5:64: rule \"r\": \"equals\" is empty (an empty value is matches = '^$')"},
    {"EmptyMatches", ConditionsRule("setting = { file = \"A.INI\", section = \"S\", key = \"K\", matches = '' }"),
     "kb.toml:5:65: rule \"r\": \"matches\" is an empty pattern"},
    {"EmptyWriteTest", ConditionsRule("write_test = {}"),
     "kb.toml:5:14: rule \"r\": write_test needs at least one test (\"label\", \"failed\" or \"step\")"},
    {"EmptyNot", ConditionsRule("not = {}"), "kb.toml:5:7: rule \"r\": \"not\" without conditions"},
    {"EmptyAll", ConditionsRule("all = []"), "kb.toml:5:7: rule \"r\": \"all\" must be an array of tables, each one member"},
    {"EmptyMemberOfAll", ConditionsRule("all = [ {} ]"), "kb.toml:5:9: rule \"r\": a member of \"all\" without conditions"},
    {"NotOfAnArray", ConditionsRule("not = [ { windows = { server = true } } ]"),
     "kb.toml:5:7: rule \"r\": \"not\" must be a table of conditions, such as not = { library = { name = \"...\" } }"},
    {"UnknownConditionInNot", ConditionsRule("not = { librari = { name = \"A\" } }"),
     "kb.toml:5:9: rule \"r\": unknown condition \"librari\" in \"not\""},
    // Bounded against a crafted file: each level costs a stack frame to compile and to match.
    {"NestedTooDeep", ConditionsRule(NestedNots(33)), "kb.toml:5:" + std::to_string(7 + 8 * 32) +
                                                          ": rule \"r\": groups nested deeper than 32 levels"},
    {"DorvexWithoutVersion", ConditionsRule("dorvex = {}"), "kb.toml:5:10: rule \"r\": dorvex needs a \"version\""},
    {"PerformedWithoutDate", ConditionsRule("performed = {}"),
     "kb.toml:5:13: rule \"r\": performed needs a \"before\" or an \"after\" date"},
    {"DateNotIso", ConditionsRule("performed = { before = \"01/02/2026\" }"),
     "kb.toml:5:24: rule \"r\": the date \"01/02/2026\" is not a day written year-month-day, such as \"2026-01-01\""},
    {"NoSuchDay", ConditionsRule("performed = { after = \"2025-02-29\" }"),
     "kb.toml:5:23: rule \"r\": the date \"2025-02-29\" is not a day written year-month-day, such as \"2026-01-01\""},
    {"NoDayBetween", ConditionsRule("performed = { after = \"2026-01-01\", before = \"2026-01-02\" }"),
     "kb.toml:5:13: rule \"r\": performed: no day is after \"2026-01-01\" and before \"2026-01-02\""},
    {"LineWithoutPattern", ConditionsRule("line = { in = \"any\" }"), "kb.toml:5:8: rule \"r\": line needs \"matches\""},
    {"LineInUnknown", ConditionsRule("line = { in = \"errors\", matches = 'x' }"),
     "kb.toml:5:15: rule \"r\": unknown lines \"errors\" (known: \"scan errors\", \"unrecognised\", \"any\")"},
    {"NotSuppliedThroughNot", MessageRule("{name}", "not = { library = { name = \"A\" } }"),
     "kb.toml:4:11: rule \"r\": the placeholder {name} names nothing the rule's conditions match (they supply none)"},
    {"TestWithoutFires", ConditionsRule("windows = { server = true }\n[[rule.test]]\nreport = \"a.dvx\""),
     "kb.toml:6:1: rule \"r\": a test needs a \"report\" and \"fires\""},
    {"TestMessageOfNoFinding",
     ConditionsRule("windows = { server = true }\n[[rule.test]]\nreport = \"a.dvx\"\nfires = false\nmessage = \"m\""),
     "kb.toml:6:1: rule \"r\": a test's \"message\" is the finding's: \"fires = false\" has none"},
};
// Instantiates the rows about the rules language under the prefix Language.
INSTANTIATE_TEST_SUITE_P(Language, BadRulesFile, ::testing::ValuesIn(kLanguage),
                         [](const auto& info) { return info.param.name; });

// A valid file mixing the example rules with a fourth rule written with [[rule.any]]
// array-of-tables headers. That spelling must compile to the same single kAny group that an inline
// any = [...] gives.
TEST(RulesFile, AcceptsEverySpellingOfTheExample)
{
    RuleSet rules = CompileRules("# Known problems of the Velmora installations.\n" + example_rules::kObi32 +
                                     example_rules::kDataPathOnShare + example_rules::kOldLumentra + R"(
[[rule]]
id = "win7-or-8"
severity = "info"
message = "{windows}"
[[rule.any]]
windows = { type = "Windows7" }
[[rule.any]]
windows = { type = "Windows8" }
)",
                                 "kb.toml");
    // ASSERT rather than EXPECT, because the checks below index rules[3] and would read out of
    // bounds if fewer rules compiled.
    ASSERT_EQ(rules.rules.size(), 4u);
    EXPECT_EQ(rules.rules[0].where, "kb.toml:3:1");
    // A rule without a link compiles with an empty link string.
    EXPECT_EQ(rules.rules[1].link, "");
    ASSERT_EQ(rules.rules[3].conditions.size(), 1u);
    // get_if yields nullptr when the condition's test holds some other alternative of the variant,
    // which the ASSERT_NE stops before the dereference.
    const auto* alternatives = std::get_if<ConditionGroup>(&rules.rules[3].conditions[0].test);
    ASSERT_NE(alternatives, nullptr);
    EXPECT_EQ(alternatives->kind, ConditionGroup::Kind::kAny);
    EXPECT_EQ(alternatives->members.size(), 2u);
}

// Gives each test a scratch folder through ReaderScratch; WriteFile and folder come from that base
// class.
class RulesFiles : public ReaderScratch {
protected:
    RulesFiles() : ReaderScratch("dorvex-rules-files") {}
};

TEST_F(RulesFiles, AreOneSetWithOneIdEach)
{
    const std::string rule = RuleWith(kHead + "windows = { server = true }");
    std::string first = WriteFile("first.toml", rule);
    std::string second = WriteFile("second.toml", "# the same again\n" + rule);
    // One file alone loads, so the refusal below comes from the pairing of the two files, not from
    // the rule itself.
    EXPECT_EQ(LoadRulesFiles({std::filesystem::path(first)}).rules.size(), 1u);
    try {
        LoadRulesFiles({std::filesystem::path(first), std::filesystem::path(second)});
        // Reached only if the load did not throw; FAIL() ends the test there.
        FAIL() << "an id in two files was accepted";
    } catch (const ReaderFailure& failure) {
        EXPECT_EQ(failure.status, kReaderBadRules);
        EXPECT_EQ(failure.message,
                  second + ":2:1: rule \"r\": the id is given in two files (first at " + first + ":1:1)");
    }
}

// The message says why, as the system puts it, and where the name was given.
TEST_F(RulesFiles, MissingFileIsRefused)
{
    std::string missing = (folder / "missing.toml").string();
    try {
        // Each entry pairs a path with the option that named it, and the message ends with "(named
        // by --rules)" from that pair.
        LoadRulesFiles({{missing, "--rules"}});
        FAIL() << "a missing rules file was accepted";
    } catch (const ReaderFailure& failure) {
        EXPECT_EQ(failure.status, kReaderBadRules);
        // The reason in the middle is the system's own text for the error, so this expectation
        // follows the platform's wording.
        EXPECT_EQ(failure.message, missing + ": the rules file cannot be read: No such file or directory (named by --rules)");
    }
}

}  // namespace
