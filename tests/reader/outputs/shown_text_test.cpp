#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/reader/report_samples.h"
#include "tests/reader/saved_reports_scratch.h"

using namespace samples;
namespace fs = std::filesystem;

namespace {

class ShownText : public SavedReportsScratch {
protected:
    ShownText() : SavedReportsScratch("dorvex-shown-text-test") {}
};

std::string WithSettingsLine(const std::string& line)
{
    return Header() + kProducts + kWriteTests + kVirtualStoreDeleted +
           Lines({"[Read ini files]", "***********", "OPTIONS.INI", "***********", "[Main]", line, "", ""}) + kScan;
}

}  // namespace

// Every text mode escapes the same characters through the one list: the plain text printed
// U+2028 and U+2029 raw (a line end to some terminals and viewers) where JSON escaped them.
TEST_F(ShownText, LineAndParagraphSeparatorsAreEscapedInEveryTextMode)
{
    const std::string report = Save("Dorvex.log", FailedRun("a\xe2\x80\xa8" "b\xe2\x80\xa9" "c"));
    const std::string page = (folder / "page.html").string();
    struct Case {
        std::vector<std::string> args;
        std::string shown;
    };
    const Case cases[] = {
        {{report, "--codepage", "65001"}, "-Error = a\\u2028b\\u2029c\r\n"},
        {{"--findings", report, "--codepage", "65001"}, "line 3: -Error = a\\u2028b\\u2029c\n"},
        {{"--compare", report, report, "--codepage", "65001"}, ""},
        {{"--html", report, "--codepage", "65001", "-o", page}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        ReaderResult r = Run(c.args);
        EXPECT_EQ(r.status, kReaderOk) << r.err;
        EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("\xe2\x80\xa8"), std::string::npos);
        EXPECT_EQ(r.out.find("\xe2\x80\xa9"), std::string::npos);
    }
    const std::string html = ReadAll(page);
    EXPECT_NE(html.find("-Error = a\\u2028b\\u2029c"), std::string::npos);
    EXPECT_EQ(html.find("\xe2\x80\xa8"), std::string::npos);
}

// The page's settings section showed a lone CR or LF of a settings line as a line break, where
// the rest of the page and the text modes show \x0d and \x0a.
TEST_F(ShownText, LoneLineEndsInThePagesSettingsAreEscaped)
{
    const std::string report = Save("Dorvex.log", WithSettingsLine("Language=EN\nInjected=1\rover"));
    const std::string page = (folder / "page.html").string();
    ASSERT_EQ(Run({"--html", report, "-o", page}).status, kReaderOk);
    const std::string html = ReadAll(page);
    const std::size_t settings = html.find("settings-file");
    ASSERT_NE(settings, std::string::npos);
    const std::size_t shown = html.find("Language=EN\\x0aInjected=1\\x0dover", settings);
    EXPECT_NE(shown, std::string::npos) << html.substr(settings, 400);
    EXPECT_LT(shown, html.find("Scanning..."));
    EXPECT_EQ(html.find("Language=EN\nInjected"), std::string::npos);
}

// A report whose name with .html passes the 255 bytes a file name may hold got no page ("cannot
// be written"): the name is cut and marked, and two such names still get a page each.
TEST_F(ShownText, ReportNameTooLongForItsPageStillGetsOne)
{
#ifdef _WIN32
    GTEST_SKIP() << "the whole path would pass the 260 characters of a Windows path without a long-path prefix";
#endif
    const std::string stem(246, 'r');
    Save("queue/" + stem + "-1.log", Header("Windows7") + kProducts);
    Save("queue/" + stem + "-2.log", Header("Windows10") + kProducts);
    ReaderResult r = Run({"--html", (folder / "queue").string(), "-o", (folder / "pages").string()});
    EXPECT_EQ(r.status, kReaderCutShort) << r.err;
    std::vector<std::string> pages;
    for (const auto& entry : fs::directory_iterator(folder / "pages"))
        pages.push_back(entry.path().filename().string());
    std::sort(pages.begin(), pages.end());
    ASSERT_EQ(pages.size(), 2u);
    for (const std::string& name : pages) {
        EXPECT_LE(name.size(), 255u);
        EXPECT_TRUE(name.starts_with(stem.substr(0, 200)) && name.ends_with(".html")) << name;
    }
    EXPECT_NE(pages[0], pages[1]);
    const bool firstIs7 = ReadAll(folder / "pages" / pages[0]).find("<code>Windows7</code>") != std::string::npos;
    EXPECT_NE(ReadAll(folder / "pages" / pages[firstIs7 ? 1 : 0]).find("<code>Windows10</code>"), std::string::npos);
}

// A message in the middle of a progress line was written onto its end: the line is ended first,
// and the next count starts a line of its own.
TEST_F(ShownText, ProgressLineIsEndedBeforeAMessage)
{
    const std::string a = Save("a.log", Complete());
    const std::string b = Save("b.log", Complete());
    const std::string missing = (folder / "missing.log").string();
    ReaderResult r = Run({"--html", a, missing, b, a, b, "-o", (folder / "pages").string()});
    EXPECT_EQ(r.status, kReaderReportFile);
    auto count = [](int n) { return "\rdorvex-read: " + std::to_string(n) + " of 5 reports"; };
    EXPECT_EQ(r.err, count(1) + count(2) + "\ndorvex-read: \"" + missing + "\": the report file \"" + missing +
                         "\" does not exist\n" + count(3) + count(4) + count(5) + "\n");
}
