/*
 * Exercises the reader's rules options end to end through RunReader. It covers where rules files
 * come from (--rules and DORVEX_RULES), how a faulty or unreadable rules file stops a run before
 * any output, --check-rules with and without the rules' own tests, and how rule findings appear in
 * the text, JSON, HTML and compared outputs. The RulesCommandLine fixture writes one encrypted
 * report and three rules files into a fresh scratch folder in its constructor and sets the report
 * key in the test's environment map. Each test then edits that map before calling Run, so a case
 * sees whatever the case before left unless the loop resets it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "reader/program/reader.h"
#include "report/cipher.h"
#include "tests/reader/reader_scratch.h"
#include "tests/reader/report_samples.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace samples;
namespace fs = std::filesystem;

namespace {


#ifdef _WIN32
// The separator the tests join DORVEX_RULES entries with follows the platform's PATH convention,
// since a Windows path holds a colon after its drive letter.
const std::string kListSeparator = ";";
#else
const std::string kListSeparator = ":";
#endif

// Over Complete(): an error at the product line, a warning at the header's Windows type, and a
// warning on the built-in VirtualStore finding, at that finding's line.
const std::string kProductRule = R"(
[[rule]]
id = "lumentra-5.0"
severity = "error"
message = "Lumentra {version} crashes on save"
link = "https://support.example.com/kb/1?a=1&b=2"
product = { name = "Lumentra.exe", version = ">= 5.0, < 5.1" }
)";
// Matches the header's Windows type; Complete() is built on Windows7, so this fires on the shared
// report, while the Windows8 copy made in the rules-tests test does not.
const std::string kWindowsRule = R"(
[[rule]]
id = "win7"
severity = "warning"
message = "{windows} is out of support"
windows = { type = "Windows7" }
)";
// Keyed on a built-in finding's code rather than on report text, so its finding takes that
// finding's evidence line and sorts right after it.
const std::string kFindingRule = R"(
[[rule]]
id = "store-copy"
severity = "warning"
message = "the copy removed ({finding}) held the old settings"
finding = { code = "virtualstore-copy-deleted" }
)";

using Result = ReaderResult;

// Each test gets its own ReaderScratch folder, so the files written below are fresh for every test
// and removed after it.
class RulesCommandLine : public ReaderScratch {
protected:
    RulesCommandLine() : ReaderScratch("dorvex-rules-options-test")
    {
        // Replaces the whole map: only the key is set, so DORVEX_RULES starts unset and each test
        // decides it.
        environment = {{"DORVEX_REPORT_KEY", kKey}};
        // Encrypted with kKey, the key also given through DORVEX_REPORT_KEY, so every run can read
        // the report unless a test removes the key.
        report = WriteFile("Dorvex.log", EncryptReport(Complete(), kKey, "", "SHA1"));
        productRules = WriteFile("product.toml", kProductRule);
        // moreRules holds two ids, which is why cases naming it together with productRules expect
        // three rule codes.
        moreRules = WriteFile("more.toml", "# two rules\n" + kWindowsRule + kFindingRule);
        // The fault is on the file's third line; the expected messages put it at column 12, the
        // opening quote of "fatal", after the 8 letters of severity, a space, the equals sign and
        // a space.
        badRules = WriteFile("bad.toml", "[[rule]]\nid = \"x\"\nseverity = \"fatal\"\n");
    }

    // No default key file, and the reader is told its output is not a terminal, so the key comes
    // only from the environment or --key-file.
    Result Run(const std::vector<std::string>& args) { return RunReaderWith(args, "", false); }

    // The codes of the findings --json gives for the report, in order.
    std::vector<std::string> JsonCodes(const Result& r)
    {
        // A failed run is recorded as a test failure with its error text, and the empty list
        // returned below skips parsing output that is not JSON.
        EXPECT_EQ(r.status, kReaderOk) << r.err;
        std::vector<std::string> codes;
        if (r.status != kReaderOk)
            return codes;
        // Throws on output that is not JSON; RunReaderWith has already matched --json output
        // against the report or compare schema.
        const nlohmann::json object = nlohmann::json::parse(r.out);
        for (const auto& finding : object["findings"])
            codes.push_back(finding["code"]);
        return codes;
    }

    // Paths of the files written by the constructor, as strings ready for command lines.
    std::string report, productRules, moreRules, badRules;
};

}  // namespace

// Where the rules come from: --rules (repeated, anywhere on the line) and DORVEX_RULES, together.
TEST_F(RulesCommandLine, RulesFromOptionsAndEnvironment)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string environmentRules;  // "-": DORVEX_RULES not set
        std::vector<std::string> ruleCodes;
    };
    const std::string r = "--rules";
    const std::string sep = kListSeparator;
    // Each case lists only the rule findings it expects; built-in findings are filtered out below
    // by their missing "rule:" prefix.
    const Case cases[] = {
        {"none", {"--json", report}, "-", {}},
        {"before the report", {"--json", r, productRules, report}, "-", {"rule:lumentra-5.0"}},
        {"after the report", {report, r, productRules, "--json"}, "-", {"rule:lumentra-5.0"}},
        {"with an equals sign", {"--rules=" + productRules, report, "--json"}, "-", {"rule:lumentra-5.0"}},
        {"twice", {"--json", r, moreRules, report, r, productRules}, "-",
         {"rule:lumentra-5.0", "rule:win7", "rule:store-copy"}},
        {"environment", {"--json", report}, productRules, {"rule:lumentra-5.0"}},
        {"environment list", {"--json", report}, moreRules + sep + productRules,
         {"rule:lumentra-5.0", "rule:win7", "rule:store-copy"}},
        {"environment list with empty entries", {"--json", report}, sep + productRules + sep + sep,
         {"rule:lumentra-5.0"}},
        {"empty environment", {"--json", report}, "", {}},
        {"environment and option add up", {"--json", r, moreRules, report}, productRules,
         {"rule:lumentra-5.0", "rule:win7", "rule:store-copy"}},
        // Named in both places, or twice: one file, not an id given twice.
        {"one file named twice", {"--json", r, productRules, report, r, productRules}, productRules,
         {"rule:lumentra-5.0"}},
    };
    for (const Case& c : cases) {
        // Cleared before every case, so a case that wants DORVEX_RULES unset is not affected by
        // the value of the case before.
        environment.erase("DORVEX_RULES");
        if (c.environmentRules != "-")
            environment["DORVEX_RULES"] = c.environmentRules;
        std::vector<std::string> codes = JsonCodes(Run(c.args));
        std::vector<std::string> ruleCodes;
        for (const std::string& code : codes)
            if (code.starts_with("rule:"))
                ruleCodes.push_back(code);
        // Both sides are sorted, so only which rules fire is compared; the order of findings is
        // checked in RuleFindingsInEveryOutput.
        std::sort(ruleCodes.begin(), ruleCodes.end());
        std::vector<std::string> expected = c.ruleCodes;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ruleCodes, expected) << c.name;
    }
}

// A rules file with a fault refuses the whole run before anything is read or written.
TEST_F(RulesCommandLine, BadRulesRefuseTheRunBeforeAnyOutput)
{
    // The -o target of every case, never written: the check at the end of the loop fails if any
    // refused run created it.
    const std::string page = (folder / "page.html").string();
    // Holds the same rule id as productRules, for the case of an id given in two files.
    const std::string duplicate = WriteFile("again.toml", kProductRule);
    // Never created, so opening it fails with the system's not-found message.
    const std::string missing = (folder / "missing.toml").string();
#ifndef _WIN32
    const std::string fifo = (folder / "fifo.toml").string();
    // A named pipe with no writer; the test stops here if mkfifo fails, since the FIFO case needs
    // it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
#endif
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string environmentRules;
        std::string message;
    };
    // Each case has a mode and an output file, so a refusal must come before the output is opened;
    // the environment entries name the faulty file after a good one, and the last case adds a
    // missing key file that would also be an error.
    const Case cases[] = {
        {"option", {"--json", "-o", page, "--rules", badRules, report}, "",
         badRules + ":3:12: rule \"x\": the severity \"fatal\" is none of \"error\", \"warning\", \"info\""},
        {"environment", {"--html", report, "-o", page}, productRules + kListSeparator + badRules,
         badRules + ":3:12: rule \"x\": the severity \"fatal\" is none of \"error\", \"warning\", \"info\""},
        // Why, in the system's words, and where the name was given.
        {"missing file", {"--findings", "-o", page, report, "--rules", missing}, "",
         missing + ": the rules file cannot be read: No such file or directory (named by --rules)"},
        {"missing file of the environment", {"--findings", "-o", page, report}, missing,
         missing + ": the rules file cannot be read: No such file or directory (named by DORVEX_RULES)"},
        {"a folder", {"--json", "-o", page, report, "--rules", folder.string()}, "",
         folder.string() + ": the rules file is a folder, not a regular file (named by --rules)"},
#ifndef _WIN32
        // Refused unopened: reading a FIFO without a writer would block, a device might never end.
        {"a FIFO", {"--json", "-o", page, report}, fifo,
         fifo + ": the rules file is a FIFO, not a regular file (named by DORVEX_RULES)"},
        {"a device", {"--json", "-o", page, report, "--rules", "/dev/zero"}, "",
         "/dev/zero: the rules file is a device, not a regular file (named by --rules)"},
#endif
        {"an id in two files", {"--compare", report, report, "-o", page, "--rules", duplicate}, productRules,
         duplicate + ":2:1: rule \"lumentra-5.0\": the id is given in two files (first at " + productRules + ":2:1)"},
        // Before the key is looked for: the rules are the first thing wrong.
        {"before the key", {"--json", "--key-file", missing, "-o", page, "--rules", badRules, report}, "",
         badRules + ":3:12: rule \"x\": the severity \"fatal\" is none of \"error\", \"warning\", \"info\""},
    };
    for (const Case& c : cases) {
        // Set for every case, to an empty string in the option cases; an empty value names no
        // file, as the empty-environment case of the first test shows.
        environment["DORVEX_RULES"] = c.environmentRules;
        Result r = Run(c.args);
        EXPECT_EQ(r.status, kReaderBadRules) << c.name << ": " << r.err;
        // The whole error output must be this single line, the program's name, then the file's
        // place and the fault, with nothing before or after it.
        EXPECT_EQ(r.err, "dorvex-read: " + c.message + "\n") << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_FALSE(fs::exists(page)) << c.name << ": an output file was created";
    }
}

// Rules files are checked without a report: a line that says so, or the fault and status 9.
TEST_F(RulesCommandLine, CheckRules)
{
    // Repeats productRules' id in a second file, so --check-rules must report the duplicate even
    // with no report given.
    const std::string duplicate = WriteFile("again.toml", kProductRule);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string errBegins;
    };
    // "with --rules" counts three rules, so files named by --rules are checked along with those
    // given to --check-rules.
    const Case cases[] = {
        {"one file", {"--check-rules", productRules}, kReaderOk, "ok, 1 rule\n", ""},
        {"two files, flag last", {productRules, moreRules, "--check-rules"}, kReaderOk, "ok, 3 rules\n", ""},
        {"with --rules", {"--rules", moreRules, "--check-rules", productRules}, kReaderOk, "ok, 3 rules\n", ""},
        {"a fault", {"--check-rules", productRules, badRules}, kReaderBadRules, "",
         "dorvex-read: " + badRules + ":3:12: rule \"x\": the severity \"fatal\""},
        {"an id in two files", {"--check-rules", productRules, duplicate}, kReaderBadRules, "",
         "dorvex-read: " + duplicate + ":2:1: rule \"lumentra-5.0\": the id is given in two files"},
        {"no file", {"--check-rules"}, kReaderUsage, "", "dorvex-read: --check-rules takes one rules file or more"},
        {"with a format", {"--check-rules", "--json", productRules}, kReaderUsage, "",
         "dorvex-read: --check-rules takes rules files alone"},
        {"--rules without a mode", {"--rules", productRules, report}, kReaderUsage, "",
         "dorvex-read: --rules applies to --findings, --json, --html, --compare and --store"},
    };
    // The default set is not part of the check: a file is checked for itself.
    environment["DORVEX_RULES"] = badRules;
    // DORVEX_RULES names the faulty file throughout, so the passing cases show the environment
    // list is not loaded by --check-rules.
    for (const Case& c : cases) {
        Result r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.name;
        // Only the start of the error output is compared; an empty errBegins gives an empty
        // prefix, so the passing cases set no condition on it.
        EXPECT_EQ(r.err.substr(0, c.errBegins.size()), c.errBegins) << c.name;
    }
}

// The rules' findings stand among the built-in ones in every output, in the same order (severity,
// then the evidence's place; a rule's after a built-in one at the same line), with their evidence
// and link.
TEST_F(RulesCommandLine, RuleFindingsInEveryOutput)
{
    // Appended after each command's own arguments, which the first test shows is allowed;
    // productRules comes before moreRules.
    const std::vector<std::string> rules = {"--rules", productRules, "--rules", moreRules};
    auto with = [&](std::vector<std::string> args) {
        args.insert(args.end(), rules.begin(), rules.end());
        return args;
    };

    std::vector<std::string> codes = JsonCodes(Run(with({"--json", report})));
    ASSERT_GE(codes.size(), 4u);
    // The error comes first by severity. Then come the warnings by evidence line: the header's
    // Windows type comes before the VirtualStore section, and the store-copy rule follows the
    // built-in finding it shares a line with.
    EXPECT_EQ(std::vector<std::string>(codes.begin(), codes.begin() + 4),
              (std::vector<std::string>{"rule:lumentra-5.0", "rule:win7", "virtualstore-copy-deleted",
                                        "rule:store-copy"}));

    // Run again for the whole object, since JsonCodes keeps only the codes.
    nlohmann::json object = nlohmann::json::parse(Run(with({"--json", report})).out);
    const nlohmann::json& product = object["findings"][0];
    EXPECT_EQ(product["severity"], "error");
    // {version} is filled with the version read from the matched product line.
    EXPECT_EQ(product["message"], "Lumentra 5.0.31.0 crashes on save");
    EXPECT_EQ(product["link"], "https://support.example.com/kb/1?a=1&b=2");
    ASSERT_EQ(product["lines"].size(), 1u);
    EXPECT_EQ(product["lines"][0]["text"], "-Found C:\\Program Files (x86)\\Velmora\\Lumentra.exe, version 5.0.31.0");
    // Index 2 is the built-in VirtualStore finding, by the order checked above; it carries a null
    // link.
    EXPECT_TRUE(object["findings"][2]["link"].is_null()) << "a built-in finding has no link";

    Result text = Run(with({"--findings", report}));
    EXPECT_EQ(text.status, kReaderOk) << text.err;
    // Taken from the JSON, so the text form is checked to cite the same line without the number
    // being written into the test.
    const std::size_t line = product["lines"][0]["line"];
    // The text form: padded severity, code and message, then the link and each evidence line
    // indented beneath.
    EXPECT_NE(text.out.find("  error   rule:lumentra-5.0: Lumentra 5.0.31.0 crashes on save\n"
                            "            see https://support.example.com/kb/1?a=1&b=2\n"
                            "            line " +
                            std::to_string(line) +
                            ": -Found C:\\Program Files (x86)\\Velmora\\Lumentra.exe, version 5.0.31.0\n"),
              std::string::npos)
        << text.out;

    const std::string page = (folder / "page.html").string();
    ASSERT_EQ(Run(with({"--html", report, "-o", page})).status, kReaderOk);
    std::ifstream file(page, std::ios::binary);
    std::string html((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(html.find("data-code=\"rule:lumentra-5.0\""), std::string::npos);
    // The link's ampersand must come out escaped inside the HTML attribute.
    EXPECT_NE(html.find("<a class=\"link\" href=\"https://support.example.com/kb/1?a=1&amp;b=2\""),
              std::string::npos);

    // Compared: the rule's finding comes and goes like a built-in one.
    const std::string before = WriteFile(
        "old.log", EncryptReport(Header() + kWriteTests + kVirtualStoreDeleted + kSettings + kScan, kKey, "", "SHA1"));
    // The old report has no product section, so the product rule finds nothing there and its
    // finding is added; both reports are on Windows7, so the Windows rule fires in each and shows
    // no change.
    Result changes = Run(with({"--compare", before, report}));
    EXPECT_EQ(changes.status, kReaderOk) << changes.err;
    EXPECT_NE(changes.out.find("  findings        added   rule:lumentra-5.0: Lumentra 5.0.31.0 crashes on save\n"), std::string::npos) << changes.out;
    EXPECT_EQ(changes.out.find("rule:win7"), std::string::npos) << "in both reports: no change";
    nlohmann::json compared = nlohmann::json::parse(Run(with({"--compare", "--json", before, report})).out);
    bool added = false;
    for (const auto& change : compared["changes"])
        added = added || (change["section"] == "findings" && change.dump().find("rule:lumentra-5.0") != std::string::npos);
    EXPECT_TRUE(added) << compared.dump();
}

// --check-rules runs the tests that follow the rules, reports named from the rules file's folder,
// and names each test that fails with a status of its own.
TEST_F(RulesCommandLine, CheckRulesRunsTheRulesTests)
{
    // The rules files sit one folder down, so a test's report path "../Dorvex.log" only finds the
    // shared report if it is resolved from the rules file's folder.
    fs::create_directory(folder / "kb");
    auto rulesWithTest = [&](const std::string& name, const std::string& rule, const std::string& test) {
        return WriteFile("kb/" + name, rule + "[[rule.test]]\n" + test + "\n");
    };
    const std::string fires = rulesWithTest("fires.toml", kProductRule,
                                            "report = \"../Dorvex.log\"\nfires = true\nmessage = \"crashes on save\"");
    std::string windows8 = kWindowsRule;
    // Replaces the 8 characters of Windows7, so the rule no longer fires on the shared report and
    // its fires = false test passes.
    windows8.replace(windows8.find("Windows7"), 8, "Windows8");
    const std::string quiet = rulesWithTest("quiet.toml", windows8,
                                            "report = \"../Dorvex.log\"\nfires = false");
    const std::string wrongFires = rulesWithTest("wrong-fires.toml", kProductRule,
                                                 "report = \"../Dorvex.log\"\nfires = false");
    std::string renamed = kProductRule;
    // Replaces the 12-character id, so this file can be checked with fires.toml without a
    // duplicate-id fault.
    renamed.replace(renamed.find("lumentra-5.0"), 12, "lumentra-5.0-b");
    const std::string wrongMessage = rulesWithTest("wrong-message.toml", renamed,
                                                   "report = \"../Dorvex.log\"\nfires = true\nmessage = \"5.1\"");
    // Names a report that does not exist in kb, so the test fails at reading the report rather
    // than at matching.
    const std::string missingReport = rulesWithTest("missing.toml", kProductRule, "report = \"gone.log\"\nfires = true");
    // The report path the messages give: the rules file's folder joined to the test's relative
    // path, left unnormalized.
    const std::string report = (folder / "kb" / "../Dorvex.log").string();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    // The last output line sums up the failed tests out of those run, and the rules counted over
    // every file given.
    const Case cases[] = {
        {"all pass", {"--check-rules", fires, quiet}, kReaderOk, "ok, 2 rules, 2 tests passed\n"},
        {"fires, expected not", {"--check-rules", wrongFires}, kReaderRuleTestsFailed,
         wrongFires + ":8:1: rule \"lumentra-5.0\": test of report \"" + report +
             "\" failed: expected no finding, got \"Lumentra 5.0.31.0 crashes on save\"\n1 of 1 test failed, 1 rule\n"},
        {"another message", {"--check-rules", fires, wrongMessage}, kReaderRuleTestsFailed,
         wrongMessage + ":8:1: rule \"lumentra-5.0-b\": test of report \"" + report +
             "\" failed: expected a message holding \"5.1\", got \"Lumentra 5.0.31.0 crashes on save\"\n"
             "1 of 2 tests failed, 2 rules\n"},
        {"no report", {"--check-rules", missingReport}, kReaderRuleTestsFailed,
         missingReport + ":8:1: rule \"lumentra-5.0\": test of report \"" + (folder / "kb" / "gone.log").string() +
             "\" failed: the report cannot be read: the report file \"" + (folder / "kb" / "gone.log").string() +
             "\" does not exist\n1 of 1 test failed, 1 rule\n"},
    };
    for (const Case& c : cases) {
        Result r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.name;
    }
    // The key a run would use: without one the tests cannot run.
    environment.erase("DORVEX_REPORT_KEY");
    EXPECT_EQ(Run({"--check-rules", fires, "--key-file", (folder / "no-key").string()}).status, kReaderNoKey);
}

// A rule's finding over the same libraries listed in another order is no change: the file system
// may list them so from one run to the next.
TEST_F(RulesCommandLine, CompareSeesNoChangeInTheOrderOfARulesValues)
{
    // The message's {folder} comes from the matched library lines, the values whose order differs
    // between the two reports below.
    const std::string rules = WriteFile("copies.toml", R"(
[[rule]]
id = "yex-copies"
severity = "warning"
message = "YEX.DLL in {folder}"
library = { name = "YEX.DLL" }
)");
    // The given library lines go between the scan's DLL and EXE headings, in place of kScan after
    // the other sections.
    auto reportListing = [&](const std::string& name, std::vector<std::string_view> dlls) {
        dlls.insert(dlls.begin(), "-DLL  ");
        dlls.push_back("-EXE  ");
        std::string text = Header() + kProducts + kWriteTests + kVirtualStoreDeleted + kSettings + "Scanning...\r\n" +
                           Lines(dlls);
        return WriteFile(name, EncryptReport(text, kKey, "", "SHA1"));
    };
    const std::string before =
        reportListing("before.log", {"-DLL Found YEX.DLL (1.0) in C:\\A\\", "-DLL Found YEX.DLL (1.0) in D:\\B\\"});
    // The same two lines as before, in the opposite order.
    const std::string after =
        reportListing("after.log", {"-DLL Found YEX.DLL (1.0) in D:\\B\\", "-DLL Found YEX.DLL (1.0) in C:\\A\\"});
    Result r = Run({"--compare", before, after, "--json", "--rules", rules});
    ASSERT_EQ(r.status, kReaderOk) << r.err;
    const nlohmann::json comparison = nlohmann::json::parse(r.out);
    // Any findings change here would mean the copies' order alone made the rule's finding differ.
    for (const auto& change : comparison["changes"])
        EXPECT_NE(change["section"], "findings") << change.dump();
}
