#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "reader/base/reader_failure.h"
#include "reader/outputs/output_target.h"
#include "reader/program/report_analysis.h"
#include "reader/program/report_arguments.h"
#include "tests/reader/report_samples.h"
#include "tests/reader/saved_reports_scratch.h"

using namespace samples;
namespace fs = std::filesystem;

namespace {

class FilesRead : public SavedReportsScratch {
protected:
    FilesRead() : SavedReportsScratch("dorvex-files-read-test") {}
};

std::string Refusal(const std::string& output, const std::string& what)
{
    return "dorvex-read: the output file \"" + output + "\" is " + what + ": it would be replaced; choose another -o\n" +
           kUsageHint;
}

}  // namespace

// -o is compared with every file the run reads, not only the reports: the key file, the build's
// default key file, each rules file (--rules, DORVEX_RULES). Each of these was replaced, exit 0.
TEST_F(FilesRead, OutputOverAKeyOrRulesFileIsRefused)
{
    const std::string report = Save("Dorvex.log", Complete());
    const std::string keyFile = WriteFile("key.txt", kKey + "\n");
    const std::string defaultKey = WriteFile("default-key.txt", kKey);
    const std::string rules = WriteFile("rules.toml", "");
    const std::string listed = WriteFile("listed.toml", "");
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> environment;
        std::string output;
        std::string what;
    };
    const Case cases[] = {
        {{report, "--key-file", keyFile, "-o", keyFile}, {}, keyFile, "the key file \"" + keyFile + "\""},
        {{"--findings", report, "--key-file", keyFile, "-o", keyFile}, {}, keyFile, "the key file \"" + keyFile + "\""},
        {{report, "-o", defaultKey}, {}, defaultKey, "the key file \"" + defaultKey + "\""},
        {{"--html", report, "-o", defaultKey}, {}, defaultKey, "the key file \"" + defaultKey + "\""},
        {{"--findings", report, "--rules", rules, "-o", rules},
         {{"DORVEX_REPORT_KEY", kKey}},
         rules,
         "the rules file \"" + rules + "\""},
        {{"--json", report, "-o", listed},
         {{"DORVEX_REPORT_KEY", kKey}, {"DORVEX_RULES", listed}},
         listed,
         "the rules file \"" + listed + "\""},
        {{"--compare", report, report, "--rules", rules, "-o", rules},
         {{"DORVEX_REPORT_KEY", kKey}},
         rules,
         "the rules file \"" + rules + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " -o " + c.output);
        environment = c.environment;
        ReaderResult r = Run(c.args, defaultKey);
        EXPECT_EQ(r.status, kReaderUsage);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, Refusal(c.output, c.what));
        EXPECT_EQ(ReadAll(keyFile), kKey + "\n");
        EXPECT_EQ(ReadAll(defaultKey), kKey);
        EXPECT_EQ(ReadAll(rules), "");
        EXPECT_EQ(ReadAll(listed), "");
    }
    EXPECT_EQ(Files(), (std::vector<std::string>{"Dorvex.log", "default-key.txt", "key.txt", "listed.toml",
                                                 "rules.toml"}));
}

#ifndef _WIN32
// The comparison is made on what was opened: /proc/self/fd/N and /dev/fd/N name the report only
// once the reader has opened it (as descriptor N, the lowest free one), so a check of names
// before opening let them through.
TEST_F(FilesRead, OutputThatNamesAnOpenedReportByItsDescriptorIsRefused)
{
    const std::string report = Save("Dorvex.log", Complete());
    const std::string other = Save("old.log", Complete());
    const std::string cipher = ReadAll(report);
    const int probe = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(probe, 0);
    ::close(probe);
    const std::string descriptor = std::to_string(probe);
    struct Case {
        std::vector<std::string> args;
        std::string output;
    };
    const Case cases[] = {
        {{report, "-o", "/proc/self/fd/" + descriptor}, "/proc/self/fd/" + descriptor},
        {{"--raw", report, "-o", "/dev/fd/" + descriptor}, "/dev/fd/" + descriptor},
        {{"--findings", report, "-o", "/proc/self/fd/" + descriptor}, "/proc/self/fd/" + descriptor},
        {{"--html", report, "-o", "/dev/fd/" + descriptor}, "/dev/fd/" + descriptor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " -o " + c.output);
        ReaderResult r = Run(c.args);
        EXPECT_EQ(r.status, kReaderUsage);
        EXPECT_EQ(r.err, Refusal(c.output, "the report \"" + report + "\""));
        EXPECT_EQ(ReadAll(report), cipher);
    }
    EXPECT_EQ(Files(), (std::vector<std::string>{"Dorvex.log", "old.log"}));
}

// An existing NAME.part is never opened, truncated or renamed, whatever it is: the temporary
// file is made under a fresh name. Each of these was truncated and renamed over NAME (a hard link
// to the report destroyed the report).
TEST_F(FilesRead, ExistingPartFileIsLeftAlone)
{
    const std::string report = Save("Dorvex.log", Complete());
    const std::string cipher = ReadAll(report);
    const std::string victim = WriteFile("elsewhere.txt", "another user's file");
    struct Case {
        std::string name;
        std::function<void(const fs::path& part)> plant;
    };
    const Case cases[] = {
        {"planted", [&](const fs::path& part) { WriteFile(part.filename().string(), "planted"); }},
        {"hard link to the report", [&](const fs::path& part) { fs::create_hard_link(report, part); }},
        {"link to a file elsewhere", [&](const fs::path& part) { fs::create_symlink(victim, part); }},
        {"FIFO", [&](const fs::path& part) { ASSERT_EQ(::mkfifo(part.c_str(), 0600), 0); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path output = folder / ("out" + std::to_string(n++) + ".txt");
        fs::path part = output;
        part += ".part";
        c.plant(part);
        const auto before = fs::symlink_status(part);
        const std::string planted = fs::is_regular_file(before) ? ReadAll(part) : "";
        ReaderResult r = Run({"--findings", report, "-o", output.string()});
        EXPECT_EQ(r.status, kReaderOk) << r.err;
        EXPECT_TRUE(ReadAll(output).starts_with(report + ": ok\n"));
        EXPECT_EQ(fs::symlink_status(part).type(), before.type());
        if (fs::is_regular_file(before))
            EXPECT_EQ(ReadAll(part), planted);
    }
    EXPECT_EQ(ReadAll(report), cipher);
    EXPECT_EQ(ReadAll(victim), "another user's file");
    EXPECT_EQ(Files(), (std::vector<std::string>{"Dorvex.log", "elsewhere.txt", "out0.txt", "out0.txt.part", "out1.txt",
                                                 "out1.txt.part", "out2.txt", "out2.txt.part", "out3.txt",
                                                 "out3.txt.part"}));
}

// Until it is complete, the temporary file is readable by its owner alone, whatever the umask and
// whatever the file it replaces allows (it was made with the umask's bits or the target's).
TEST_F(FilesRead, TemporaryFileIsTheOwnersAloneUntilComplete)
{
    const fs::path output = folder / "summary.txt";
    WriteFile("summary.txt", "earlier");
    fs::permissions(output, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
    {
        OutputTarget target(output.string(), std::cout);
        target.stream() << "half of it";
        std::vector<fs::path> partial;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".part")
                partial.push_back(entry.path());
        ASSERT_EQ(partial.size(), 1u);
        EXPECT_EQ(fs::status(partial.front()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        target.Close();
    }
    EXPECT_EQ(ReadAll(output), "half of it");
    EXPECT_EQ(fs::status(output).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(Files(), (std::vector<std::string>{"summary.txt"}));
}

// A fresh name that another file already holds is passed over for the next one, and that file is
// left as it was; when no name is free the output fails and nothing is written. The names come
// from the test here, since random ones almost never meet.
TEST_F(FilesRead, TakenTemporaryNameIsPassedOver)
{
    const fs::path output = folder / "summary.txt";
    WriteFile("summary.txt.00000001.part", "someone else's");
    {
        unsigned calls = 0;
        OutputTarget target(output.string(), std::cout, [&] { return ++calls < 3 ? 1u : 2u; });
        target.stream() << "written";
        EXPECT_TRUE(fs::exists(folder / "summary.txt.00000002.part"));
        target.Close();
        EXPECT_EQ(calls, 3u);
    }
    EXPECT_EQ(ReadAll(output), "written");
    EXPECT_EQ(ReadAll(folder / "summary.txt.00000001.part"), "someone else's");

    const fs::path other = folder / "other.txt";
    WriteFile("other.txt.00000001.part", "taken");
    try {
        OutputTarget target(other.string(), std::cout, [] { return 1u; });
        ADD_FAILURE() << "a folder without a free name was written";
    } catch (const ReaderFailure& failure) {
        EXPECT_EQ(failure.status, kReaderOutput);
        EXPECT_EQ(failure.message, "the output file \"" + other.string() +
                                       "\" cannot be written: no fresh name for its temporary file");
    }
    EXPECT_EQ(Files(), (std::vector<std::string>{"other.txt.00000001.part", "summary.txt", "summary.txt.00000001.part"}));
}

// Every later read of a report goes through the handle opened first: a report replaced by its
// name after it was parsed (by another report, by a FIFO) neither mixes into its page's text or
// its settings texts nor hangs. Both read the new file (or refused the FIFO) before.
TEST_F(FilesRead, ReportReplacedDuringTheRunIsReadThroughItsFirstHandle)
{
    const std::string first = Complete();
    const std::string second = Header("Windows11") + kProducts;
    const std::string report = Save("Dorvex.log", first);
    const std::string replacement = Save("other.log", second);
    struct Case {
        std::string name;
        std::function<void()> replace;
    };
    const Case cases[] = {
        {"another report", [&] { fs::rename(replacement, report); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(report.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Save("Dorvex.log", first);
        Save("other.log", second);
        AnalysedReport analysed = AnalyseReport(report, kKey, std::nullopt, RuleSet{});
        ASSERT_TRUE(analysed.WasRead()) << analysed.reason;
        fs::remove(report);
        c.replace();
        std::string text;
        StreamReportText(*analysed.opened, kKey, analysed.report->codePage, ShowControls,
                         [&](std::string_view piece) { text.append(piece); });
        EXPECT_EQ(text, first);
        std::string settings;
        analysed.report->lines->Read(1, 1000, [&](std::size_t, std::string_view line) { settings += line; });
        EXPECT_NE(settings.find("Language=EN"), std::string::npos);
        EXPECT_EQ(CodePageOfReport(*analysed.opened, kKey).CodePage(), 1252u);
        fs::remove(report);
    }
}

// A report listed in a folder and swapped before it is opened (for a FIFO, a folder, a link to
// either) is refused by what the opened handle is: the listing's view of it counts for nothing, and
// opening a FIFO does not wait for a writer.
TEST_F(FilesRead, ReportSwappedBetweenListingAndOpeningIsRefused)
{
#ifdef _WIN32
    GTEST_SKIP() << "no FIFOs";
#else
    const fs::path tickets = folder / "tickets";
    fs::create_directories(folder / "elsewhere");
    ASSERT_EQ(::mkfifo((folder / "elsewhere.fifo").c_str(), 0600), 0);
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> swap;
        std::string refusal;
    };
    const Case cases[] = {
        {"a.log", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "is not a regular file (a pipe or a device), not a report file"},
        {"b.log", [](const fs::path& p) { fs::create_directory(p); }, "is a folder, not a report file"},
        {"c.log", [&](const fs::path& p) { fs::create_symlink(folder / "elsewhere.fifo", p); },
         "is not a regular file (a pipe or a device), not a report file"},
        {"d.log", [&](const fs::path& p) { fs::create_directory_symlink(folder / "elsewhere", p); },
         "is a folder, not a report file"},
    };
    for (const Case& c : cases)
        Save("tickets/" + c.name, Complete());
    const ExpandedReports listed = ExpandReports({tickets.string()}, {".html"});
    ASSERT_EQ(listed.reports.size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path report = tickets / c.name;
        fs::remove(report);
        c.swap(report);
        const AnalysedReport analysed = AnalyseReport(report.string(), kKey, std::nullopt, RuleSet{});
        EXPECT_FALSE(analysed.WasRead());
        EXPECT_EQ(analysed.reason, "\"" + report.string() + "\" " + c.refusal);
    }
#endif
}

// A folder with one subfolder that cannot be listed reads all the others, names that one, and
// says so in the exit status (it stopped the whole run). Root ignores permission bits: the
// reader then runs as nobody, in a child process.
TEST_F(FilesRead, UnlistableSubfolderIsNamedAndTheOthersRead)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Save("queue/4711/a.log", Complete());
    Save("queue/4713/b.log", Complete());
    Save("queue/4712/locked.log", Complete());
    const fs::path locked = folder / "queue" / "4712";
    fs::permissions(locked, fs::perms::none);
    const std::string queue = (folder / "queue").string();
    const std::string page = (folder / "pages").string();
    struct Case {
        std::vector<std::string> args;
        std::string out;  // a regular expression
    };
    const Case cases[] = {
        {{"--findings", queue}, "queue/4711/a.log: ok\n.*queue/4713/b.log: ok\n"},
        {{"--json", queue}, "\"file\":\"[^\"]*queue/4711/a.log\".*\"file\":\"[^\"]*queue/4713/b.log\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        EXPECT_EXIT(
            {
                if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                    std::_Exit(100);
                ReaderResult r = Run(c.args);
                std::cerr << r.err << "--\n" << r.out;
                std::_Exit(r.status);
            },
            ::testing::ExitedWithCode(kReaderReportFile),
            "dorvex-read: the folder \"[^\"]*queue/4712\" cannot be listed: the reports in it are not read\n--\n[^\n]*" +
                c.out);
    }
    fs::permissions(locked, fs::perms::owner_all);
}
#endif

// An -o that ends in a separator or names a folder is a folder, also for one report; pages an
// earlier run wrote inside a folder given are not read as reports (they were, as not-a-report).
TEST_F(FilesRead, PagesGoIntoAFolderAndAreNotReadBack)
{
    Save("queue/a.log", Complete());
    const std::string one = Save("single/Dorvex.log", Complete());
    fs::create_directories(folder / "existing");
    struct Case {
        std::vector<std::string> args;
        std::string page;
    };
    const Case cases[] = {
        {{"--html", (folder / "single").string(), "-o", (folder / "new").string() + "/"}, "new/Dorvex.log.html"},
        {{"--html", one, "-o", (folder / "existing").string()}, "existing/Dorvex.log.html"},
        {{"--html", (folder / "queue").string(), "-o", (folder / "queue").string()}, "queue/a.log.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        ReaderResult r = Run(c.args);
        EXPECT_EQ(r.status, kReaderOk) << r.err;
        EXPECT_TRUE(ReadAll(folder / c.page).starts_with("<!DOCTYPE html>")) << c.page;
    }
    ReaderResult again = Run({"--findings", (folder / "queue").string()});
    EXPECT_EQ(again.status, kReaderOk) << again.out;
    EXPECT_EQ(again.out.find(".html"), std::string::npos) << again.out;
    ReaderResult pageAgain = Run({"--html", (folder / "queue").string(), "-o", (folder / "queue").string()});
    EXPECT_EQ(pageAgain.status, kReaderOk) << pageAgain.err;
    EXPECT_EQ(Files(), (std::vector<std::string>{"existing/Dorvex.log.html", "new/Dorvex.log.html", "queue/a.log",
                                                 "queue/a.log.html", "single/Dorvex.log"}));
}
