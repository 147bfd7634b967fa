/*
 * Runs dorvex-read's analysis modes end to end: plain text, --findings, --json, --html and
 * --compare. The fixture enciphers sample reports into a scratch folder and runs the reader with a
 * small environment map, capturing standard output, standard error and the exit status. JsonLines
 * turns --json output into one object per line. The tests check exit statuses, progress and
 * flushing, escaping of control characters, how the code page is chosen, refused option mixes,
 * order-independent options and line numbers that agree across modes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "reader/program/reader.h"
#include "report/cipher.h"
#include "tests/reader/reader_scratch.h"
#include "tests/reader/report_samples.h"

using namespace samples;
namespace fs = std::filesystem;

namespace {

// Raw language bytes for a report header, used where the reader must choose a code page for the
// report by itself; the expected texts below show what it makes of them.
const std::string kRussian = "\xD0\xF3\xF1\xF1\xEA\xE8\xE9 (\xD0\xEE\xF1\xF1\xE8\xFF)";

using Result = ReaderResult;

// dorvex-read's modes that take reports apart, run on enciphered reports in a scratch folder.
class AnalysisCommandLine : public ReaderScratch {
protected:
    // The queue subfolder is made up front so that Save("queue/...") has a folder to write into.
    AnalysisCommandLine() : ReaderScratch("dorvex-analysis-test")
    {
        // The key comes from this map rather than --key-file; OptionsInAnyOrder clears it so that
        // only --key-file can supply the key.
        environment = {{"DORVEX_REPORT_KEY", kKey}};
        fs::create_directories(folder / "queue");
    }

    // Enciphers the plain text and writes it under the scratch folder, returning the path; passing
    // kOtherKey makes a report the environment's key cannot open.
    std::string Save(const std::string& name, const std::string& plain, const std::string& key = kKey)
    {
        return WriteFile(name, EncryptReport(plain, key, "", "SHA1"));
    }

    // outputIsTerminal is handed to the reader as whether standard output is a terminal, which
    // decides the progress line and per-report flushing tested below.
    Result Run(const std::vector<std::string>& args, bool outputIsTerminal = false)
    {
        return RunReaderWith(args, "", outputIsTerminal);
    }
};

// One JSON value per line; a line that is not JSON makes parse throw and fails the test, and text
// ending in a newline gives no empty last line because getline stops at end of input.
std::vector<nlohmann::json> JsonLines(const std::string& text)
{
    std::vector<nlohmann::json> objects;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        objects.push_back(nlohmann::json::parse(line));
    return objects;
}

}  // namespace

TEST_F(AnalysisCommandLine, FindingsOfOneReport)
{
    std::string report = Save("Dorvex.log", Complete());
    Result r = Run({"--findings", report});
    EXPECT_EQ(r.status, kReaderOk) << r.err;
    // The 5 is the length of ": ok\n", so the output must open with exactly the report's path
    // followed by ": ok".
    EXPECT_EQ(r.out.substr(0, report.size() + 5), report + ": ok\n");
    EXPECT_NE(r.out.find("  warning virtualstore-copy-deleted: "), std::string::npos) << r.out;
    // The finding's evidence cites the report by its plain-text line number, indented under the
    // finding.
    EXPECT_NE(r.out.find("            line 72: -Directory "), std::string::npos) << r.out;
}

// A ticket queue's folder: every report gets its object, also those that cannot be read, and the
// exit status says that one failed.
TEST_F(AnalysisCommandLine, JsonLinesOverAFolderOfReports)
{
    Save("queue/1-ok.log", Complete());
    Save("queue/2-wrong-key.log", Complete(), kOtherKey);
    // Keeping only the first 700 characters cuts the report inside its write-privileges stage,
    // which is what objects[2]["reached"] reports.
    Save("queue/3-cut.log", Complete().substr(0, 700));
    std::string missing = (folder / "missing.log").string();
    // The folder's reports come first, in name order (hence the 1-, 2-, 3- prefixes), and the
    // missing file comes last; the expected exit status is not-a-report even though another file
    // is cut short and one is missing.
    Result r = Run({"--json", (folder / "queue").string(), missing});
    EXPECT_EQ(r.status, kReaderNotAReport) << r.err;
    std::vector<nlohmann::json> objects = JsonLines(r.out);
    ASSERT_EQ(objects.size(), 4u) << r.out;
    EXPECT_EQ(objects[0]["status"], "ok");
    EXPECT_EQ(objects[0]["findings"][0]["code"], "virtualstore-copy-deleted");
    EXPECT_EQ(objects[1]["status"], "not-a-report");
    EXPECT_NE(objects[1]["reason"].get<std::string>().find("key is wrong"), std::string::npos);
    EXPECT_EQ(objects[2]["status"], "cut-short");
    EXPECT_EQ(objects[2]["reached"], "write privileges");
    EXPECT_EQ(objects[3]["file"], missing);
    EXPECT_EQ(objects[3]["status"], "unreadable");
    EXPECT_EQ(r.err, "") << "four reports are not many: no progress line";

    // Only cut short: readable, but the exit status tells.
    EXPECT_EQ(Run({"--json", (folder / "queue" / "3-cut.log").string()}).status, kReaderCutShort);
}

TEST_F(AnalysisCommandLine, ProgressLineOnlyForManyReportsAndOutputNotATerminal)
{
    for (int i = 0; i < 5; ++i)
        Save("queue/" + std::to_string(i) + ".log", Complete());
    std::string queue = (folder / "queue").string();
    Result piped = Run({"--findings", queue}, false);
    EXPECT_EQ(piped.status, kReaderOk);
    // Five piped reports do print progress, while four did not in the previous test; the leading
    // carriage return lets each update overwrite the last, and "5 of 5" is the final count.
    EXPECT_NE(piped.err.find("\rdorvex-read: 5 of 5 reports"), std::string::npos) << piped.err;
    // The same five reports written to a terminal print no progress line.
    EXPECT_EQ(Run({"--findings", queue}, true).err, "");
}

// Output to a terminal is flushed after each report; elsewhere it goes out in pieces.
TEST_F(AnalysisCommandLine, EachReportReachesATerminalWhenDone)
{
    // Keeps what it is given and where each flush left it.
    struct Recording : std::streambuf {
        // Every byte written to the stream, in order.
        std::string text;
        // The length of text at each sync, so an entry equal to a report's starting offset means a
        // flush happened just before that report.
        std::vector<std::size_t> flushedAt;
        std::streamsize xsputn(const char* bytes, std::streamsize count) override
        {
            text.append(bytes, static_cast<std::size_t>(count));
            return count;
        }
        // Single characters arrive here; an end-of-file value appends nothing, and not_eof keeps
        // the stream from treating the call as a failure.
        int_type overflow(int_type c) override
        {
            if (!traits_type::eq_int_type(c, traits_type::eof()))
                text += traits_type::to_char_type(c);
            return traits_type::not_eof(c);
        }
        int sync() override
        {
            flushedAt.push_back(text.size());
            return 0;
        }
    };
    for (int i = 0; i < 3; ++i)
        Save("queue/" + std::to_string(i) + ".log", Complete());
    const std::string queue = (folder / "queue").string();
    // Gives RunReader the fixture's environment map as its variable lookup, so the key is found as
    // in Run; names not in the map give nullopt.
    auto lookup = [this](const std::string& name) -> std::optional<std::string> {
        auto it = environment.find(name);
        return it == environment.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    for (bool terminal : {true, false}) {
        Recording recording;
        std::ostream out(&recording);
        std::ostringstream err;
        // Calls RunReader directly instead of Run so that the test owns the output streambuf and
        // can watch its syncs.
        ASSERT_EQ(RunReader({"--findings", queue}, lookup, "", out, err, terminal), kReaderOk) << err.str();
        // Starts at report 1 because nothing comes before report 0; each later report's path marks
        // where its output begins.
        for (int i = 1; i < 3; ++i) {
            const std::size_t next = recording.text.find((fs::path(queue) / (std::to_string(i) + ".log")).string());
            ASSERT_NE(next, std::string::npos);
            const bool flushed =
                std::find(recording.flushedAt.begin(), recording.flushedAt.end(), next) != recording.flushedAt.end();
            EXPECT_EQ(flushed, terminal) << "before report " << i << (terminal ? ", to a terminal" : ", piped");
        }
    }
}

// Nothing from a report reaches the terminal as a control character, in text or in JSON.
TEST_F(AnalysisCommandLine, ControlCharactersAreEscaped)
{
    std::string report = Save("Dorvex.log", Lines({"Unknown error:", "-Step = Check program versions",
                                                   "-Error = \x1b]0;owned\x07 \x7f \x9b", "", ""}));
    Result text = Run({"--findings", report, "--codepage", "28591"});
    EXPECT_NE(text.out.find("-Error = \\x1b]0;owned\\x07 \\x7f \\u009b"), std::string::npos) << text.out;
    Result json = Run({"--json", report, "--codepage", "28591"});
    EXPECT_NE(json.out.find("\\u001b]0;owned\\u0007 \\u007f \\u009b"), std::string::npos) << json.out;
    // Bytes at or above 0x80 pass this check, so UTF-8 text may remain; only newline may stand
    // below 0x20, and DEL never may.
    for (const std::string& out : {text.out, json.out})
        for (char c : out)
            EXPECT_TRUE(c == '\n' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)) << static_cast<int>(c);
    // After parsing, the JSON string gives back the original characters, with U+009B as its UTF-8
    // bytes C2 9B: the escaping lives only in the encoding.
    EXPECT_EQ(JsonLines(json.out).at(0)["run_error"]["error"], "\x1b]0;owned\x07 \x7f \xC2\x9B");
}

TEST_F(AnalysisCommandLine, CodePageFromTheReportUnlessGiven)
{
    // No --codepage here, so the reader has only the header's language line to choose from.
    std::string report = Save("ru.log", Header("Windows7", kRussian) + kProducts);
    nlohmann::json object = JsonLines(Run({"--json", report}).out).at(0);
    EXPECT_EQ(object["header"]["language"], "Русский (Россия)");
    EXPECT_EQ(object["codepage"], 1251);
    object = JsonLines(Run({"--json", "--codepage", "1252", report}).out).at(0);
    EXPECT_EQ(object["codepage"], 1252);
    // An explicit --codepage wins over the language line and is reported with source "option".
    EXPECT_EQ(object["codepage_source"], "option");
}

TEST_F(AnalysisCommandLine, WebPage)
{
    // A settings file whose name carries & and ' and whose value carries a script tag and an
    // escape sequence, to check HTML escaping.
    std::string settings = Lines({"[Read ini files]", "**********", "EVIL&'.INI", "**********",
                                  "x=<script>alert(1)</script>\x1b[2J", "", ""});
    std::string report = Save("Dorvex.log", Header() + kProducts + kWriteTests + kVirtualStoreDeleted + settings + kScan);
    std::string page = (folder / "page.html").string();
    Result r = Run({"--html", report, "-o", page});
    ASSERT_EQ(r.status, kReaderOk) << r.err;
    std::ifstream file(page, std::ios::binary);
    std::string html((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(html.find("data-code=\"virtualstore-copy-deleted\""), std::string::npos);
    // No raw script tag may appear anywhere on the page, only its escaped form.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    // The whole text at the end, read again from the file: the escape character made visible.
    EXPECT_NE(html.find("x=&lt;script&gt;alert(1)&lt;/script&gt;\\x1b[2J\r\n"), std::string::npos);
    // The scan's last line running straight into </pre> shows that the page's text is the whole
    // report.
    EXPECT_NE(html.find("-EXE Found Lumentra.exe in C:\\Program Files (x86)\\Velmora\\\r\n</pre>"), std::string::npos);

    // Several reports: one page each in the folder that -o names.
    Save("queue/a.log", Complete());
    Save("queue/b.log", Complete());
    // With several reports, -o names a folder, and each page is named after its report file with
    // .html added.
    EXPECT_EQ(Run({"--html", (folder / "queue").string(), "-o", (folder / "pages").string()}).status, kReaderOk);
    EXPECT_TRUE(fs::exists(folder / "pages" / "a.log.html"));
    EXPECT_TRUE(fs::exists(folder / "pages" / "b.log.html"));
}

TEST_F(AnalysisCommandLine, CompareTwoReports)
{
    std::string before = Save("old.log", Complete());
    // Differs from the old report only in its VirtualStore section (none instead of deleted), so
    // the comparison has exactly the two changes checked below.
    std::string after = Save("new.log", Header() + kProducts + kWriteTests + kVirtualStoreNone + kSettings + kScan);
    Result text = Run({"--compare", before, after});
    EXPECT_EQ(text.status, kReaderOk) << text.err;
    EXPECT_NE(text.out.find("  virtualstore    changed VirtualStore copy: deleted "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("  findings        removed virtualstore-copy-deleted"), std::string::npos) << text.out;

    Result json = Run({"--compare", before, after, "--json"});
    std::vector<nlohmann::json> objects = JsonLines(json.out);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]["changes"].size(), 2u);
    EXPECT_EQ(objects[0]["changes"][0]["section"], "virtualstore");
    EXPECT_EQ(objects[0]["changes"][0]["new"], "none");

    // Unlike --json over a folder, compare fails the whole run when one side cannot be read, and
    // names that file on standard error.
    Result unreadable = Run({"--compare", before, (folder / "missing.log").string()});
    EXPECT_EQ(unreadable.status, kReaderReportFile);
    EXPECT_NE(unreadable.err.find("missing.log"), std::string::npos);
}

TEST_F(AnalysisCommandLine, OptionsThatDoNotGoTogether)
{
    std::string report = Save("Dorvex.log", Complete());
    // Each combination must end with the usage status; the loop's message shows the first and last
    // argument to tell the cases apart.
    const std::vector<std::string> refused[] = {
        {"--findings", "--json", report},
        {"--html", "--findings", report},
        {"--compare", report},
        {"--compare", report, report, "--findings"},
        {"--compare", "--html", report, report},
        {"--compare", report, report, report},
        {"--json", "--html", report},
        {"--compare", "--raw", report, report},
        {"--findings", "--raw", report},
        {"--html", report, report},  // two pages need a folder
        {"--json"},
    };
    for (const auto& args : refused) {
        Result r = Run(args);
        EXPECT_EQ(r.status, kReaderUsage) << args.front() << " " << args.back() << ": " << r.err;
    }
}

// Every documented option works wherever it stands: each mode's options in several orders give
// what the first order gives. "--compare --json OLD NEW" was refused while "--compare OLD NEW
// --json" worked, since --compare took the two arguments after it.
TEST_F(AnalysisCommandLine, OptionsInAnyOrder)
{
    std::string before = Save("old.log", Complete());
    std::string after = Save("new.log", Header() + kProducts + kWriteTests + kVirtualStoreNone + kSettings + kScan);
    // The trailing newline in the key file must not break reading the key, since every run below
    // expects success.
    std::string keyFile = WriteFile("key.txt", kKey + "\n");
    std::string written = (folder / "written.txt").string();
    // Two rule files, one matching the product Lumentra.exe and one matching Windows versions that
    // are not servers, so that a repeated --rules is tested for keeping both.
    std::string rules = WriteFile("rules.toml", "[[rule]]\nid = \"l\"\nseverity = \"info\"\nmessage = \"{name}\"\n"
                                                "product = { name = \"Lumentra.exe\" }\n");
    std::string moreRules = WriteFile("more.toml", "[[rule]]\nid = \"w\"\nseverity = \"info\"\nmessage = \"m\"\n"
                                                   "windows = { server = false }\n");
    environment.clear();  // the key comes from --key-file, which must be found wherever it stands

    // Every argument list in orders must produce the same output as the first; toFile means the
    // output is read from written instead of standard output.
    struct Mode {
        std::string name;
        std::vector<std::vector<std::string>> orders;
        bool toFile = false;  // the output is in written, not on standard output
    };
    using Args = std::vector<std::string>;
    const std::string k = "--key-file";
    const Mode modes[] = {
        {"text", {Args{k, keyFile, "--codepage", "1251", before}, Args{before, "--codepage", "1251", k, keyFile},
                  Args{"--codepage", "1251", before, k, keyFile}}},
        {"text, raw, to a file",
         {Args{k, keyFile, "--raw", "-o", written, before}, Args{before, "-o", written, "--raw", k, keyFile},
          Args{"-o", written, before, k, keyFile, "--raw"}},
         true},
        {"findings",
         {Args{k, keyFile, "--findings", before, after}, Args{before, after, "--findings", k, keyFile},
          Args{before, "--findings", k, keyFile, after}}},
        {"json with a code page",
         {Args{k, keyFile, "--json", "--codepage", "1252", before, after},
          Args{"--codepage", "1252", before, "--json", after, k, keyFile},
          Args{before, after, k, keyFile, "--codepage", "1252", "--json"}}},
        {"web page",
         {Args{k, keyFile, "--html", before, "-o", written}, Args{"-o", written, before, k, keyFile, "--html"},
          Args{before, "--html", "-o", written, k, keyFile}},
         true},
        {"compare",
         {Args{k, keyFile, "--compare", before, after}, Args{before, after, "--compare", k, keyFile},
          Args{"--compare", k, keyFile, before, after}}},
        {"compare as JSON",
         {Args{k, keyFile, "--compare", before, after, "--json"},
          Args{"--compare", "--json", before, after, k, keyFile},
          Args{"--json", k, keyFile, "--compare", before, after},
          Args{"--compare", before, "--json", after, k, keyFile},
          Args{before, after, "--json", "--compare", k, keyFile}}},
        {"findings with rules",
         {Args{k, keyFile, "--findings", "--rules", rules, before, "--rules", moreRules},
          Args{before, "--rules", rules, "--findings", "--rules", moreRules, k, keyFile},
          Args{"--rules", rules, "--rules", moreRules, before, k, keyFile, "--findings"},
          Args{"--rules=" + rules, before, "--findings", "--rules=" + moreRules, k, keyFile}}},
        {"compare with rules",
         {Args{k, keyFile, "--compare", "--rules", rules, before, after},
          Args{before, "--rules", rules, after, "--compare", k, keyFile},
          Args{"--rules", rules, "--compare", before, after, k, keyFile}}},
        {"check rules",
         {Args{"--check-rules", rules, moreRules}, Args{rules, moreRules, "--check-rules"},
          Args{rules, "--check-rules", "--rules", moreRules}, Args{"--rules", rules, "--check-rules", moreRules}}},
        {"compare to a file",
         {Args{k, keyFile, "--compare", before, after, "-o", written},
          Args{"-o", written, "--compare", k, keyFile, before, after}},
         true},
    };
    for (const Mode& mode : modes) {
        std::string first;
        for (const Args& args : mode.orders) {
            // Removing written before each run keeps a file left by an earlier order from passing
            // for this order's output.
            std::filesystem::remove(written);
            Result r = Run(args);
            EXPECT_EQ(r.status, kReaderOk) << mode.name << ": " << r.err;
            std::string output = r.out;
            if (mode.toFile) {
                std::ifstream file(written, std::ios::binary);
                output.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            }
            // Stops a mode from passing merely because every order printed nothing.
            EXPECT_FALSE(output.empty()) << mode.name;
            // The first order's output is the reference; the pointer difference below gives a
            // 1-based order number for the failure message.
            if (&args == &mode.orders.front())
                first = output;
            else
                EXPECT_EQ(output, first) << mode.name << ", order " << (&args - &mode.orders.front() + 1);
        }
    }
}

// The plain text takes the report's code page as the other modes do; --codepage still decides. The
// code page used, when not 1252, is said on standard error in the reader's own words alone.
TEST_F(AnalysisCommandLine, PlainTextTakesTheReportsCodePage)
{
    const std::string russian = Save("ru.log", Header("Windows7", kRussian) + kProducts);
    // A path alone selects plain text mode.
    Result r = Run({russian});
    EXPECT_EQ(r.status, kReaderOk) << r.err;
    EXPECT_NE(r.out.find("MS Windows language = Русский (Россия)\r\n"), std::string::npos) << r.out;
    // The note names the code page and where it came from.
    EXPECT_EQ(r.err, "dorvex-read: code page 1251 (told from the report's language line; --codepage overrides)\n");

    r = Run({"--codepage", "1252", russian});
    // With 1252 forced, each byte of the language line comes out as its own 1252 character in
    // UTF-8, and no note is printed because 1252 is the default.
    EXPECT_NE(r.out.find("MS Windows language = \xC3\x90\xC3\xB3"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");

    const std::string utf8 = Save("utf8.log", Header("Windows7", "Русский (Россия)") + kProducts);
    r = Run({utf8});
    EXPECT_NE(r.out.find("MS Windows language = Русский (Россия)\r\n"), std::string::npos) << r.out;
    // A language line that is already UTF-8 is detected as code page 65001.
    EXPECT_EQ(r.err, "dorvex-read: code page 65001 (the report's text is UTF-8; --codepage overrides)\n");

    // A language line that tries to pass for the reader's message adds nothing to it.
    const std::string forged =
        Save("forged.log", Header("Windows7", "Russian (Russia)\ndorvex-read: code page 1252 (checked)") + kProducts);
    // Only the language name decides the code page; the embedded line end and the fake message
    // never reach standard error.
    EXPECT_EQ(Run({forged}).err, "dorvex-read: code page 1251 (told from the report's language line; --codepage overrides)\n");
    // An English report stays on 1252 and prints no note.
    EXPECT_EQ(Run({Save("en.log", Complete())}).err, "");
}

// Line numbers in every mode are those of the plain text, also after settings files with lone
// line ends of their own.
TEST_F(AnalysisCommandLine, LineNumbersAreThoseOfThePlainText)
{
    // LF.INI's values are separated by lone \n and CR.INI's by lone \r, each section closed with
    // \r\n, so the lone line ends must not count as lines.
    const std::string settings = "[Read ini files]\r\n******\r\nLF.INI\r\n******\r\na=1\nb=2\n\r\n"
                                 "******\r\nCR.INI\r\n******\r\na=1\rb=2\r\r\n\r\n";
    const std::string report =
        Save("lone.log", Header() + kProducts + kWriteTests + kVirtualStoreNone + settings + kScan);
    Result plain = Run({report});
    ASSERT_EQ(plain.status, kReaderOk) << plain.err;
    std::vector<std::string> lines;
    // Splits on CRLF only, matching the report's own line breaks; any text after the last CRLF is
    // dropped.
    for (std::size_t start = 0, end; (end = plain.out.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(plain.out.substr(start, end - start));
    nlohmann::json object = JsonLines(Run({"--json", report}).out).at(0);
    // Line numbers are 1-based; a 0 would wrap library - 1 to a huge value and fail the assertion
    // below rather than index out of range.
    const std::size_t library = object["libraries"][0]["line"];
    ASSERT_LT(library - 1, lines.size());
    EXPECT_EQ(lines[library - 1], "-DLL Found OBI32.DLL (3.2.0.0) in C:\\Program Files (x86)\\Velmora\\");
    // The page's whole text breaks where the plain text does.
    const std::string page = Run({"--html", report}).out;
    // Searching from the report-text id picks the whole-text block, not an earlier pre element.
    std::size_t pre = page.find("<pre>", page.find("id=\"report-text\""));
    ASSERT_NE(pre, std::string::npos);
    EXPECT_GE(static_cast<std::size_t>(std::count(page.begin() + static_cast<std::ptrdiff_t>(pre), page.end(), '\n')),
              lines.size());
    // pre + 5 skips the five characters of "<pre>"; the block must hold exactly one newline per
    // plain-text line.
    std::string text = page.substr(pre + 5, page.find("</pre>", pre) - pre - 5);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<std::ptrdiff_t>(lines.size()));
}

// A failed run's report cut as well is cut short for the exit status too, as in the plain text.
TEST_F(AnalysisCommandLine, FailedRunCutShortExitsAsCutShort)
{
    // An error header for a failed run, followed by a write-privileges section that stops in the
    // middle of a path with no line end.
    const std::string failed =
        Lines({"Unknown error:", "-Step = Check write privileges", "-Error = Access is denied.", "", ""}) + kProducts +
        "[Check write privileges]\r\nCSIDL_COMMON_DOCUMENTS =  C:\\Users\\Public\r\n- Directory C:\\Us";
    const std::string report = Save("failed-cut.log", failed);
    // Plain text mode already exits as cut short for this report.
    EXPECT_EQ(Run({report}).status, kReaderCutShort);
    Result r = Run({"--findings", report});
    EXPECT_EQ(r.status, kReaderCutShort) << r.out;
    EXPECT_NE(r.out.find("cut short as well"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Not reached: the VirtualStore, settings files and drive scan stages."), std::string::npos)
        << r.out;
    // The same text with one final CRLF counts as complete, so the failed run alone gives an ok
    // exit status.
    EXPECT_EQ(Run({"--findings", Save("failed.log", failed + "\r\n")}).status, kReaderOk);
}
