/*
 * Runs the reader in a scratch folder against saved reports and checks what it refuses and what it
 * writes when reports and outputs meet on disk. Most tests fill a table of argument lists with the
 * expected status and text, then loop over it under SCOPED_TRACE so a failure names its case. The
 * fixture only chooses the scratch folder name; saving, running and listing files come from
 * SavedReportsScratch. The signal test drives OutputTarget directly inside a death test instead of
 * running the whole reader.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

#include "reader/outputs/output_target.h"
#include "report/cipher.h"
#include "tests/reader/saved_reports_scratch.h"
#include "tests/reader/report_samples.h"

using namespace samples;
namespace fs = std::filesystem;

namespace {

// A report, its name and what the reader makes of them, in a scratch folder of their own.
class ReaderSafety : public SavedReportsScratch {
protected:
    ReaderSafety() : SavedReportsScratch("dorvex-safety-test") {}
};

}  // namespace

// -o that names a report given, by any path to it, is refused before anything is written.
TEST_F(ReaderSafety, OutputThatIsOneOfTheReportsIsRefused)
{
    const std::string report = Save("Dorvex.log", Complete());
    const std::string other = Save("old.log", Complete());
    // Taken before any run, so that after each refused case the report can be compared byte for
    // byte and shown untouched.
    const std::string cipher = ReadAll(report);
    // Names the report only once the ".." is resolved, so a plain string comparison with report
    // would not catch it; the sub folder is created on the next line, before any run.
    const std::string sameByAnotherPath = (folder / "sub" / ".." / "Dorvex.log").string();
    fs::create_directories(folder / "sub");
    // One error_code serves both link calls, and each call resets it. Where the file system
    // refuses a link, the case falls back to the report's own path and still runs, but it no
    // longer tests the link.
    std::error_code noLinks;
    fs::create_hard_link(report, folder / "hard.log", noLinks);
    const std::string hardLink = noLinks ? report : (folder / "hard.log").string();
    fs::create_symlink(report, folder / "link.log", noLinks);
    const std::string symlink = noLinks ? report : (folder / "link.log").string();

    struct Case {
        std::vector<std::string> args;
        std::string output;
        std::string report;  // the report it is
    };
    // The output names a report given in each way the reader accepts one: directly, through "..",
    // a symlink, a hard link, as a file found in a folder argument (--json folder), and as either
    // side of --compare. The third field is the report the message must name.
    const Case cases[] = {
        {{report, "-o", report}, report, report},
        {{"--raw", report, "-o", sameByAnotherPath}, sameByAnotherPath, report},
        {{"--force", report, "-o", symlink}, symlink, report},
        {{"--findings", other, report, "-o", hardLink}, hardLink, report},
        {{"--json", folder.string(), "-o", report}, report, report},
        {{"--html", report, "-o", report}, report, report},
        {{"--compare", other, report, "-o", report}, report, report},
        {{"--compare", other, report, "--json", "-o", other}, other, other},
    };
    // Captured once, like cipher, so the loop can show that the second report also survives every
    // refused case.
    const std::string otherCipher = ReadAll(other);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " -o " + c.output);
        ReaderResult r = Run(c.args);
        EXPECT_EQ(r.status, kReaderUsage);
        EXPECT_EQ(r.out, "");
        // The message names the output as it was typed and the report as it was given, then adds
        // the shared usage hint.
        EXPECT_EQ(r.err, "dorvex-read: the output file \"" + c.output + "\" is the report \"" + c.report +
                             "\": it would be replaced; choose another -o\n" + kUsageHint);
        EXPECT_EQ(ReadAll(report), cipher);
        EXPECT_EQ(ReadAll(other), otherCipher);
    }
    // Neither a temporary .part file nor a page may be left, which shows the refusal comes before
    // any output file is created.
    for (const std::string& name : Files())
        EXPECT_FALSE(name.ends_with(".part") || name.ends_with(".html")) << name;
}

// Two tickets' Dorvex.log get a page each, named after the path below the folder given; a name
// given twice in one run gets a number, and no page replaces another.
TEST_F(ReaderSafety, HtmlPagesOfReportsWithTheSameName)
{
    // Two reports share the name Dorvex.log in sibling folders, and a third sits one level deeper.
    // The two loose files differ only in letter case.
    Save("queue/4711/Dorvex.log", CompleteOf("Windows7"));
    Save("queue/4712/Dorvex.log", CompleteOf("Windows10"));
    Save("queue/4712/deeper/Dorvex.log", CompleteOf("Windows8"));
    const std::string loose = Save("mail/Dorvex.log", CompleteOf("Windows11"));
    const std::string looseAgain = Save("mail2/DORVEX.LOG", CompleteOf("WindowsXP"));

    // The queue folder is passed whole, and the two loose reports are given directly in the same
    // run.
    ReaderResult r = Run({"--html", (folder / "queue").string(), loose, looseAgain, "-o", (folder / "pages").string()});
    EXPECT_EQ(r.status, kReaderOk) << r.err;
    struct Page {
        std::string file;
        std::string windowsType;
    };
    // Pages of reports found under queue keep their path below it. Loose reports land at the top
    // of pages. DORVEX.LOG and Dorvex.log count as the same name here, so the second one gets "
    // (2)" and does not replace the first page.
    const Page pages[] = {
        {"pages/4711/Dorvex.log.html", "Windows7"},
        {"pages/4712/Dorvex.log.html", "Windows10"},
        {"pages/4712/deeper/Dorvex.log.html", "Windows8"},
        {"pages/Dorvex.log.html", "Windows11"},
        {"pages/DORVEX.LOG (2).html", "WindowsXP"},
    };
    for (const Page& page : pages) {
        // Each page must show its own Windows type, which proves which report went into which page
        // and that no page overwrote another.
        std::string html = ReadAll(folder / page.file);
        EXPECT_NE(html.find("<code>" + page.windowsType + "</code>"), std::string::npos) << page.file;
    }
    std::vector<std::string> written;
    for (const std::string& name : Files())
        if (name.starts_with("pages/"))
            written.push_back(name);
    // Exactly five pages and nothing else. The list is in byte order: "DORVEX" comes before
    // "Dorvex" because 'O' (0x4F) is below 'o' (0x6F).
    EXPECT_EQ(written, (std::vector<std::string>{"pages/4711/Dorvex.log.html", "pages/4712/Dorvex.log.html",
                                                 "pages/4712/deeper/Dorvex.log.html", "pages/DORVEX.LOG (2).html",
                                                 "pages/Dorvex.log.html"}));
}

// A page that cannot be written is named; the others are written and the exit status says so.
TEST_F(ReaderSafety, OnePageThatCannotBeWrittenDoesNotStopTheOthers)
{
    Save("queue/a.log", Complete());
    Save("queue/b.log", Complete());
    Save("queue/c.log", Complete());
    // A non-empty folder stands where b's page would go, so only that page fails.
    fs::create_directories(folder / "pages" / "b.log.html" / "in-the-way");
    ReaderResult r = Run({"--html", (folder / "queue").string(), "-o", (folder / "pages").string()});
    // The status reports the output failure even though two of the three pages were written.
    EXPECT_EQ(r.status, kReaderOutput);
    EXPECT_EQ(r.err, "dorvex-read: the output file \"" + (folder / "pages" / "b.log.html").string() +
                         "\" cannot be written\n");
    EXPECT_TRUE(fs::is_regular_file(folder / "pages" / "a.log.html"));
    EXPECT_TRUE(fs::is_regular_file(folder / "pages" / "c.log.html"));
}

// Several pages need a folder: a file at -o is a usage error, and stays as it was.
TEST_F(ReaderSafety, HtmlOfSeveralReportsToAFileIsAUsageError)
{
    const std::string a = Save("a.log", Complete());
    const std::string b = Save("b.log", Complete());
    // A plain file at -o, with known content, so the test can show it is left unchanged.
    const std::string file = WriteFile("notes.txt", "kept");
    ReaderResult r = Run({"--html", a, b, "-o", file});
    EXPECT_EQ(r.status, kReaderUsage);
    EXPECT_EQ(r.err, "dorvex-read: --html with several reports writes one page each into a folder: \"" + file +
                         "\" is not a folder\n" + kUsageHint);
    EXPECT_EQ(ReadAll(file), "kept");
}

// A report argument that is not a regular file is refused, never opened (a FIFO would block).
TEST_F(ReaderSafety, ReportThatIsNotARegularFileIsRefused)
{
#ifdef _WIN32
    GTEST_SKIP() << "no FIFOs";
#else
    const std::string fifo = (folder / "pipe.log").string();
    // Opening a FIFO for reading blocks until a writer appears, so a reader that opened it would
    // hang this test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string refusal = "\"" + fifo + "\" is not a regular file (a pipe or a device), not a report file";
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string err;
    };
    // Default mode puts the refusal on standard error. --findings lists the file as unreadable on
    // standard output and leaves standard error empty. --json uses /dev/null, a device, and emits
    // one object with empty findings. --html prefixes the quoted file name.
    const Case cases[] = {
        {{fifo}, "", "dorvex-read: " + refusal + "\n"},
        {{"--findings", fifo}, fifo + ": unreadable\n  " + refusal + "\n", ""},
        {{"--json", "/dev/null"},
         "{\"schema_version\":1,\"file\":\"/dev/null\",\"status\":\"unreadable\",\"reason\":\"\\\"/dev/null\\\" is not a regular file (a "
         "pipe or a device), not a report file\",\"findings\":[]}\n",
         ""},
        {{"--html", fifo, "-o", (folder / "page.html").string()},
         "",
         "dorvex-read: \"" + fifo + "\": " + refusal + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        ReaderResult r = Run(c.args);
        // Every mode gives the same report-file status, whether the message went to standard
        // output or to standard error.
        EXPECT_EQ(r.status, kReaderReportFile);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
#endif
}

// A folder stands for the reports in it and in its subfolders.
TEST_F(ReaderSafety, FolderIsReadWithItsSubfolders)
{
    // Reports sit at three depths, so the test shows that subfolders of subfolders are read too.
    Save("queue/b.log", Complete());
    Save("queue/4711/a.log", Complete());
    Save("queue/4711/old/c.log", Complete());
    ReaderResult r = Run({"--json", (folder / "queue").string()});
    EXPECT_EQ(r.status, kReaderOk) << r.err;
    std::vector<std::string> files;
    std::istringstream lines(r.out);
    // Each output line is one JSON object. Its file path is made relative to the scratch folder
    // with '/' separators, so the comparison does not depend on the platform.
    for (std::string line; std::getline(lines, line);) {
        fs::path file = nlohmann::json::parse(line)["file"].get<std::string>();
        files.push_back(file.lexically_relative(folder).generic_string());
    }
    // The paths come out sorted: '4' sorts before 'b', so both reports under 4711 precede
    // queue/b.log.
    EXPECT_EQ(files, (std::vector<std::string>{"queue/4711/a.log", "queue/4711/old/c.log", "queue/b.log"}));
}

#ifndef _WIN32
// Writing over a file keeps its permission bits; a new file gets the umask's.
TEST_F(ReaderSafety, OutputNeverBecomesMoreReadableThanWhatItReplaces)
{
    const std::string report = Save("Dorvex.log", Complete());
    // With a umask of 022, a new file opened with mode 0666 gets 0666 & ~022 = 0644, which is what
    // the third case expects. The old mask is restored after the loop.
    const mode_t umaskBefore = ::umask(022);
    struct Case {
        std::vector<std::string> mode;
        std::optional<fs::perms> before;
        fs::perms after;
    };
    // A file at 0600 stays 0600, one at 0640 stays 0640, and a file that did not exist before gets
    // 0644.
    const Case cases[] = {
        {{}, fs::perms::owner_read | fs::perms::owner_write, fs::perms::owner_read | fs::perms::owner_write},
        {{"--json"}, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read},
        {{"--findings"}, std::nullopt,
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read},
    };
    int n = 0;
    for (const Case& c : cases) {
        // n gives each case its own output file, so one case's bits cannot carry over into the
        // next.
        const fs::path output = folder / ("out" + std::to_string(n++) + ".txt");
        if (c.before) {
            WriteFile(output.filename().string(), "earlier");
            // The bits are set after the earlier text is written and before the run, so the run
            // replaces a file with exactly these bits.
            fs::permissions(output, *c.before);
        }
        std::vector<std::string> args = c.mode;
        args.insert(args.end(), {report, "-o", output.string()});
        ReaderResult r = Run(args);
        EXPECT_EQ(r.status, kReaderOk) << r.err;
        EXPECT_EQ(fs::status(output).permissions(), c.after) << output;
        // The earlier text must be gone, so a run that kept the bits but never wrote the file
        // would still fail.
        EXPECT_NE(ReadAll(output), "earlier");
    }
    ::umask(umaskBefore);
}

// -o through a link writes the file it points to; the link stays.
TEST_F(ReaderSafety, OutputThroughALinkWritesItsTarget)
{
    const std::string report = Save("Dorvex.log", Complete());
    const fs::path target = folder / "kept" / "summary.txt";
    fs::create_directories(target.parent_path());
    WriteFile("kept/summary.txt", "earlier");
    // Set to 0600 so the test can check that writing through the link kept the target's bits.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(target, folder / "link.txt");
    ReaderResult r = Run({"--findings", report, "-o", (folder / "link.txt").string()});
    EXPECT_EQ(r.status, kReaderOk) << r.err;
    // link.txt must still be a link after the run, not a regular file standing in its place.
    EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
    EXPECT_TRUE(ReadAll(target).starts_with(report + ": ok\n"));
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // Only the three names remain, with no temporary file beside the link or its target.
    EXPECT_EQ(Files(), (std::vector<std::string>{"Dorvex.log", "kept/summary.txt", "link.txt"}));
}

// An interrupt while the output is written leaves no temporary file; the signal still ends the
// reader. SIGHUP (a closed terminal) and SIGQUIT left it.
TEST(ReaderInterrupt, TemporaryFileIsRemovedOnInterrupt)
{
    // In the threadsafe style, gtest re-executes the test binary to run each death-test child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The process id in the name keeps concurrent runs apart. A plain test is needed here because
    // the death test runs without the fixture.
    const fs::path folder = fs::temp_directory_path() / ("dorvex-interrupt-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        const std::string output = (folder / "summary.txt").string();
        // The child flushes so the half-written text has reached the file before the signal.
        // KilledBySignal requires that the child ends by that very signal and not by an exit
        // status.
        EXPECT_EXIT(
            {
                OutputTarget file(output, std::cout);
                file.stream() << "half of it";
                file.stream().flush();
                std::raise(signal);
            },
            ::testing::KilledBySignal(signal), "");
        // After each signal the folder must be empty: no summary.txt and no temporary file.
        EXPECT_TRUE(fs::is_empty(folder)) << signal;
    }
    fs::remove_all(folder);
}
#endif

// A name that is valid but too long for ".part" still works, and nothing is left beside it.
TEST_F(ReaderSafety, OutputNameTooLongForThePartSuffix)
{
#ifdef _WIN32
    GTEST_SKIP() << "the whole path would pass the 260 characters of a Windows path without a long-path prefix";
#endif
    const std::string report = Save("Dorvex.log", Complete());
    // 251 + 4 = 255 characters. Adding ".part" (5 more) would give 260, past the 255 allowed for a
    // name.
    const std::string name = std::string(251, 'r') + ".txt";  // 255 characters, the longest a name may be
    ReaderResult r = Run({"--findings", report, "-o", (folder / name).string()});
    EXPECT_EQ(r.status, kReaderOk) << r.err;
    EXPECT_TRUE(ReadAll(folder / name).starts_with(report + ": ok\n"));
    // The output is written under its full name, and no temporary file is left next to it.
    EXPECT_EQ(Files(), (std::vector<std::string>{"Dorvex.log", name}));
}
