// The report page in a real browser: headless Chromium loads it, and the test reads the rendered
// DOM. Skipped when Chromium is not installed (scripts/install-deps.sh installs it).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "reader/findings/findings.h"
#include "reader/outputs/html_output.h"
#include "reader/parse/report_parse.h"
#include "tests/reader/report_samples.h"

using namespace samples;
namespace fs = std::filesystem;

namespace {

// A machine with something to show in every part of the page.
std::string TroubledReport()
{
    // The common-appdata block is written out by hand so it can end in WRITE TEST KO, while the
    // other four come from WriteTest; with the one settings file that makes the six details
    // counted in the first test.
    std::string writeTests =
        "[Check write privileges]\r\n" +
        WriteTest("CSIDL_COMMON_DOCUMENTS", "C:\\Users\\Public", "C:\\Users\\Public\\Velmora") +
        Lines({"CSIDL_COMMON_APPDATA =  C:\\ProgramData", "- Directory C:\\ProgramData\\Velmora exists",
               "- Unable to create directory C:\\ProgramData\\Velmora\\VL_TestDirectory", "", "WRITE TEST KO!", "", ""}) +
        WriteTest("CSIDL_LOCAL_APPDATA", "C:\\Users\\ann\\AppData\\Local", "C:\\Users\\ann\\AppData\\Local\\Velmora") +
        WriteTest("CSIDL_APPDATA", "C:\\Users\\ann\\AppData\\Roaming", "C:\\Users\\ann\\AppData\\Roaming\\Velmora") +
        WriteTest("CSIDL_PERSONAL", "C:\\Users\\ann\\Documents", "C:\\Users\\ann\\Documents\\My Velmora Projects");
    // The Banner value carries markup that the first test expects to find escaped as text in the
    // rendered page.
    std::string settings = Lines({"[Read ini files]", "***********", "OPTIONS.INI", "***********", "[Main]",
                                  "Language=EN", "Banner=<script>document.title='owned'</script>", "", ""});
    // obi32.dll appears twice with different versions and Lumentra.exe sits in two folders, each
    // pair differing only in letter case, followed by one scan error line.
    std::string scan = Lines({
        "Scanning...",
        "-DLL  ",
        "-DLL Found KRAMBO3.dll (2.4.0.9) in C:\\Program Files (x86)\\Velmora\\",
        "-DLL Found obi32.dll (3.1.0.0) in D:\\Old Velmora\\",
        "-DLL Found OBI32.DLL (3.2.0.0) in C:\\Program Files (x86)\\Velmora\\",
        "-EXE  ",
        "-EXE Found Lumentra.exe in C:\\Program Files (x86)\\Velmora\\",
        "-EXE Found LUMENTRA.EXE in D:\\Old Velmora\\",
        "",
        "",
        "-Error scanning directory C:\\Data\\: Invalid characters in file name",
    });
    return Header() + kProducts + writeTests + kVirtualStoreDeleted + settings + scan;
}

std::string OutputOf(const std::string& command)
{
    // The pclose deleter closes the pipe on every return, and is not called when popen gave null.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string output;
    std::array<char, 4096> buffer;
    // A null pipe ends the loop at once, so a failed popen yields an empty string; lines longer
    // than 4095 bytes arrive in several fgets calls and are joined.
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe.get()))
        output += buffer.data();
    return output;
}

class ReportPageInChromium : public ::testing::Test {
protected:
    void SetUp() override
    {
        // command -v prints the path and a newline, or nothing when the browser is missing, so the
        // test is skipped before any folder exists.
        chromium_ = OutputOf("command -v chromium 2>/dev/null");
        if (chromium_.empty())
            GTEST_SKIP() << "chromium is not installed";
        // Drops that trailing newline so the path can be put into a command line.
        chromium_.pop_back();
        // The process id in the name keeps test processes running at the same time out of each
        // other's folders.
        folder_ = fs::temp_directory_path() / ("dorvex-page-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        // The error_code overload does not throw, so TearDown also runs cleanly after a skipped
        // SetUp.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // Headless as root needs --no-sandbox; a container's small /dev/shm would make pages crash
    // without --disable-dev-shm-usage; a profile of its own keeps the user's untouched.
    std::string Chromium(const std::string& arguments)
    {
        // timeout bounds a hung browser to two minutes, and stderr is discarded so the output
        // holds only what the flags ask to print.
        return OutputOf("timeout 120 " + chromium_ +
                        " --headless --no-sandbox --disable-gpu --disable-dev-shm-usage --no-first-run "
                        "--disable-background-networking --disable-component-update --user-data-dir=" +
                        (folder_ / "profile").string() + " " + arguments + " 2>/dev/null");
    }

    fs::path WritePage(const std::string& name, const std::string& extra = "", bool withPolicy = true)
    {
        std::string text = TroubledReport();
        ParsedReport report = ParseReport(text);
        std::ostringstream page;
        WriteHtmlPage(page, "Dorvex.log", report, DeriveFindings(report),
                      [&](CharacterForm form, const std::function<void(std::string_view)>& write) {
                          std::string formed;
                          form(text, formed);
                          write(formed);
                      });
        std::string html = page.str();
        if (!extra.empty())
            html.insert(html.find("</body>"), extra);
        if (!withPolicy) {
            std::size_t policy = html.find("<meta http-equiv=\"Content-Security-Policy\"");
            // Erases from the meta tag up to, not including, the next newline, so only that one
            // line goes.
            html.erase(policy, html.find('\n', policy) - policy);
        }
        fs::path path = folder_ / name;
        // Binary mode writes the bytes unchanged.
        std::ofstream(path, std::ios::binary) << html;
        return path;
    }

    std::string chromium_;
    fs::path folder_;
};

// Returns the first capture group of each match, in the order the matches occur.
std::vector<std::string> Matches(const std::string& text, const std::regex& pattern)
{
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1]);
    return found;
}

}  // namespace

TEST_F(ReportPageInChromium, FindingsOnTopAndNothingFromTheReportRuns)
{
    // --dump-dom prints the DOM as it stands after loading.
    std::string dom = Chromium("--dump-dom file://" + WritePage("report.html").string());
    // No closing html tag means the browser crashed, timed out or printed nothing.
    ASSERT_NE(dom.find("</html>"), std::string::npos) << "chromium gave no DOM:\n" << dom;

    // Comparing the whole vector checks both which findings appear and their order.
    EXPECT_EQ(Matches(dom, std::regex("<li class=\"finding [a-z]+\" data-code=\"([a-z-]+)\"")),
              (std::vector<std::string>{"write-test-failed", "virtualstore-copy-deleted", "component-versions-differ",
                                        "program-copies", "scan-errors"}));
    EXPECT_LT(dom.find("id=\"findings\""), dom.find("id=\"header\""));
    // The settings file's markup is text in the rendered page, never an element.
    EXPECT_EQ(dom.find("<script"), std::string::npos);
    EXPECT_NE(dom.find("Banner=&lt;script&gt;document.title='owned'&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(dom.find("<title>Dorvex report Dorvex.log</title>"), std::string::npos);
    EXPECT_EQ(Matches(dom, std::regex("<details class=\"(write-test|settings-file)\">")).size(), 6u);
    EXPECT_NE(dom.find("versions differ"), std::string::npos);
}

// Even a script that got into the page would not run: the page's policy forbids it. Without the
// policy the same script runs, so the test can tell.
TEST_F(ReportPageInChromium, PolicyForbidsScripts)
{
    const std::string script = "<script>document.body.setAttribute('data-ran', 'yes')</script>";
    std::string dom = Chromium("--dump-dom file://" + WritePage("injected.html", script).string());
    ASSERT_NE(dom.find("</html>"), std::string::npos) << dom;
    // The script would set this attribute only if it ran.
    EXPECT_EQ(dom.find("data-ran=\"yes\""), std::string::npos);

    // The same script without the policy must run, so the first check cannot pass just because the
    // script never loaded.
    dom = Chromium("--dump-dom file://" + WritePage("unprotected.html", script, false).string());
    EXPECT_NE(dom.find("data-ran=\"yes\""), std::string::npos);
}

TEST_F(ReportPageInChromium, Screenshot)
{
    fs::path png = fs::path(DORVEX_PAGE_SCREENSHOT);
    // Removing the old image first keeps a stale file from satisfying the exists check.
    fs::remove(png);
    Chromium("--hide-scrollbars --window-size=1100,1000 --screenshot=" + png.string() + " file://" +
             WritePage("report.html").string());
    ASSERT_TRUE(fs::exists(png));
    std::ifstream file(png, std::ios::binary);
    std::string signature(8, '\0');
    file.read(signature.data(), 8);
    // The first eight bytes must equal the PNG file signature.
    EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");
    EXPECT_GT(fs::file_size(png), 10000u) << "a page with text, not a blank image";
}
