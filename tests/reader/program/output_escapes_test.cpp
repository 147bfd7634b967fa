#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/reader/report_samples.h"
#include "tests/reader/saved_reports_scratch.h"

using namespace samples;

namespace {

// What a report's text or its file name may hold that could pass for the reader's own output or
// change the terminal: every output shows it escaped, the same way.
class OutputEscapes : public SavedReportsScratch {
protected:
    OutputEscapes() : SavedReportsScratch("dorvex-output-escapes-test") {}
};

}  // namespace

// A file name reaches standard error escaped exactly as it reaches standard output.
TEST_F(OutputEscapes, FileNamesInMessagesAreEscapedAsInTheOutput)
{
#ifdef _WIN32
    GTEST_SKIP() << "control characters are not allowed in Windows file names";
#else
    const std::string evil = "bad\x1b]0;x\x07\r\nDorvex: ok \xe2\x80\xae\xff.log";
    const std::string shown = "bad\\x1b]0;x\\x07\\x0d\\x0aDorvex: ok \\u202e\xef\xbf\xbd.log";
    const std::string at = folder.string() + "/";
    const std::string cut = Save(evil, Complete().substr(0, Complete().size() - 3));
    const std::string good = Save("good.log", Complete());
    const std::string missing = at + "missing-" + evil;
    const std::string wrongKey = Save("key-" + evil, Complete(), kOtherKey);
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{missing}, "dorvex-read: the report file \"" + at + "missing-" + shown + "\" does not exist\n"},
        {{wrongKey},
         "dorvex-read: \"" + at + "key-" + shown +
             "\" does not decipher to a report: the key is wrong or the file is not a Dorvex report (--force "
             "writes it anyway)\n"},
        {{cut, "-o", at + "out.txt"},
         "dorvex-read: warning: \"" + at + shown +
             "\" does not end with a line end: the report was cut short, its end is missing\n"},
        {{"--html", good, missing, "-o", at + "pages"},
         "dorvex-read: \"" + at + "missing-" + shown + "\": the report file \"" + at + "missing-" + shown +
             "\" does not exist\n"},
        {{"--compare", good, missing},
         "dorvex-read: \"" + at + "missing-" + shown + "\": the report file \"" + at + "missing-" + shown +
             "\" does not exist\n"},
        {{"--findings", good, "-o", at + evil + "/out.txt"},
         "dorvex-read: the output file \"" + at + shown + "/out.txt\" cannot be written\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(Run(c.args).err, c.err);
    }
    // The same name on standard output.
    ReaderResult findings = Run({"--findings", cut});
    EXPECT_TRUE(findings.out.starts_with(at + shown + ": cut-short\n")) << findings.out;
#endif
}

// A report line ends only at CR LF: a lone CR or LF, and a bidirectional control, is shown as an
// escape in every text output; --raw keeps the bytes, JSON keeps the text.
TEST_F(OutputEscapes, LoneLineEndsAndBidiControlsAreEscapedInTextOutputs)
{
    const std::string error = "one\rdorvex-read: fake\ntwo\xe2\x80\xae" "3\xe2\x81\xa6" "4\xe2\x80\x8f";
    const std::string shown = "one\\x0ddorvex-read: fake\\x0atwo\\u202e3\\u20664\\u200f";
    const std::string plain = FailedRun(error);
    const std::string report = Save("failed.log", plain);
    const std::string old = Save("old.log", CompleteOf("Windows7"));
    const std::string changed = Save("new.log", CompleteOf("Windows7\rX\xe2\x80\xae"));
    struct Case {
        std::vector<std::string> args;
        std::string expected;  // found in standard output
    };
    const Case cases[] = {
        {{report, "--codepage", "65001"}, "\r\n-Error = " + shown + "\r\n\r\n\r\n"},
        {{"--raw", report}, "\r\n-Error = " + error + "\r\n"},
        {{"--findings", report, "--codepage", "65001"}, "line 3: -Error = " + shown + "\n"},
        {{"--compare", old, changed, "--codepage", "65001"},
         "  header          changed Windows type: Windows7 -> Windows7\\x0dX\\u202e\n"},
        {{"--json", report, "--codepage", "65001"},
         "\"-Error = one\\rdorvex-read: fake\\ntwo\\u202e3\\u20664\\u200f\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        ReaderResult r = Run(c.args);
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out << r.err;
    }
    EXPECT_EQ(nlohmann::json::parse(Run({"--json", report, "--codepage", "65001"}).out)["run_error"]["error"], error);

    // The page: the controls are shown, never obeyed.
    const std::string page = (folder / "page.html").string();
    ASSERT_EQ(Run({"--html", report, "--codepage", "65001", "-o", page}).status, kReaderOk);
    const std::string html = ReadAll(page);
    EXPECT_EQ(html.find("\xe2\x80\xae"), std::string::npos);
    EXPECT_EQ(html.find("\xe2\x81\xa6"), std::string::npos);
    EXPECT_NE(html.find("-Error = " + shown), std::string::npos) << html;
}

// U+2028 and U+2029 end a line for some consumers of JSON Lines: they are escaped.
TEST_F(OutputEscapes, JsonEscapesLineAndParagraphSeparators)
{
    const std::string error = "a\xe2\x80\xa8{\"fake\":1}\xe2\x80\xa9z";
    const std::string report = Save("Dorvex.log", FailedRun(error));
    ReaderResult r = Run({"--json", report, "--codepage", "65001"});
    EXPECT_NE(r.out.find("\"-Error = a\\u2028{\\\"fake\\\":1}\\u2029z\""), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\xe2\x80\xa8"), std::string::npos);
    EXPECT_EQ(r.out.find("\xe2\x80\xa9"), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(r.out)["run_error"]["error"], error);

    ReaderResult compare = Run({"--compare", report, report, "--json", "--codepage", "65001"});
    EXPECT_EQ(compare.out.find("\xe2\x80\xa8"), std::string::npos);
}

// Whatever a UTF-8 source carries, no output holds invalid UTF-8: each ill-formed part becomes
// U+FFFD, the same in every mode.
TEST_F(OutputEscapes, NoOutputHoldsInvalidUtf8)
{
    const std::string replaced = "\xef\xbf\xbd";
    // Above U+10FFFF (four parts), a surrogate (three), a stray continuation byte (one).
    const std::string error = "a\xf4\x90\x80\x80" "b\xed\xa0\x80" "c\x80" "d";
    std::string shown = "a" + replaced + replaced + replaced + replaced + "b" + replaced + replaced + replaced + "c" +
                        replaced + "d";
    const std::string report = Save("Dorvex.log", FailedRun(error));
#ifdef _WIN32
    // Windows' own converter decides how many U+FFFD stand for a part; every mode shows the same.
    const std::string text = Run({report, "--codepage", "65001"}).out;
    const std::size_t start = text.find("-Error = ") + 9;
    shown = text.substr(start, text.find("\r\n", start) - start);
#endif
    const std::string page = (folder / "page.html").string();
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    const Case cases[] = {
        {{report, "--codepage", "65001"}, "-Error = " + shown + "\r\n"},
        {{"--findings", report, "--codepage", "65001"}, "line 3: -Error = " + shown + "\n"},
        {{"--json", report, "--codepage", "65001"}, "\"error\":\"" + shown + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        ReaderResult r = Run(c.args);
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("\xf4\x90"), std::string::npos);
    }
    ASSERT_EQ(Run({"--html", report, "--codepage", "65001", "-o", page}).status, kReaderOk);
    const std::string html = ReadAll(page);
    EXPECT_EQ(html.find("\xf4\x90"), std::string::npos);
    EXPECT_NE(html.find("-Error = " + shown + "\r\n"), std::string::npos);
}
