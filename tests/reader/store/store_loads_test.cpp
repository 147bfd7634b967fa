#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "reader/program/reader.h"
#include "reader/program/report_analysis.h"
#include "reader/store/report_store.h"
#include "reader/store/store_failure.h"
#include "tests/reader/report_samples.h"
#include "tests/reader/store/store_fixture.h"

using namespace samples;
namespace fs = std::filesystem;

namespace {

// A report of its own: the same text with another Windows release is another report.
std::string ReportOn(const std::string& windows)
{
    return Header(windows) + kProducts + kWriteTests + kVirtualStoreDeleted + kSettings + kScan;
}

// A database whose statement of a given number fails, as one on a full disk would.
class FailingDatabase : public StoreDatabase {
public:
    FailingDatabase(std::unique_ptr<StoreDatabase> database, int& statementsLeft)
        : database_(std::move(database)), left_(statementsLeft)
    {
    }
    const std::string& Name() const override { return database_->Name(); }
    const char* Engine() const override { return database_->Engine(); }
    void Execute(std::string_view sql, const StoreValues& values) override
    {
        Count();
        database_->Execute(sql, values);
    }
    std::optional<std::int64_t> QueryNumber(std::string_view sql, const StoreValues& values) override
    {
        Count();
        return database_->QueryNumber(sql, values);
    }
    void ExecuteScript(const std::string& sql) override { database_->ExecuteScript(sql); }
    bool HasTable(std::string_view name) override { return database_->HasTable(name); }
    bool HasAnyTable() override { return database_->HasAnyTable(); }
    void BeginWriting() override { database_->BeginWriting(); }
    void LockSchemaChanges() override { database_->LockSchemaChanges(); }
    void Commit() override { database_->Commit(); }
    void Rollback() noexcept override { database_->Rollback(); }
    void WriteLongText(const std::string& table, const std::string& column, std::int64_t rowId, std::size_t length,
                       const TextReading& read) override
    {
        Count();
        database_->WriteLongText(table, column, rowId, length, read);
    }

private:
    void Count()
    {
        if (left_-- == 0)
            throw StoreFailure(Name(), "the disk is full");
    }
    std::unique_ptr<StoreDatabase> database_;
    int& left_;
};

// The store refuses to insert a row of the table where the condition holds (a trigger, as a
// constraint or a full disk would), with the message "TABLE row refused".
void RefuseRows(const std::string& store, bool postgres, const std::string& table, const std::string& condition)
{
    const std::string refused = "'" + table + " row refused'";
    OpenStoreDatabase(store)->ExecuteScript(
        postgres ? "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN IF " + condition + " THEN RAISE EXCEPTION " +
                       refused + "; END IF; RETURN NEW; END $$ LANGUAGE plpgsql; CREATE TRIGGER refuse BEFORE INSERT ON " +
                       table + " FOR EACH ROW EXECUTE FUNCTION refuse();"
                 : "CREATE TRIGGER refuse BEFORE INSERT ON " + table + " WHEN " + condition +
                       " BEGIN SELECT RAISE(ABORT, " + refused + "); END;");
}

std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t CountOf(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

}  // namespace

// The nightly run over a growing queue: a report stored before, under its name or a copy's, adds
// only the place it was found, and says "already stored".
TEST_P(StoreTest, StoringAgainAddsOnlyThePlace)
{
    const std::string store = NewStore();
    const std::string first = Save("queue/T-7/Dorvex.log", ReportOn("Windows7"));
    ReaderResult r = Run({"--store", store, (folder / "queue").string()});
    ASSERT_EQ(r.status, kReaderOk) << r.err;
    EXPECT_EQ(r.err, "dorvex-read: \"" + first + "\": stored\n");

    fs::copy_file(first, folder / "queue" / "T-8-copy.log");
    const std::string added = Save("queue/T-9/Dorvex.log", ReportOn("Windows10"));
    r = Run({"-q", (folder / "queue").string(), "--store", store});
    ASSERT_EQ(r.status, kReaderOk) << r.err;
    EXPECT_EQ(r.err, "");
    r = Run({"--store", store, (folder / "queue").string()});
    EXPECT_EQ(r.err, "dorvex-read: \"" + (folder / "queue" / "T-7" / "Dorvex.log").string() + "\": already stored\n"
                     "dorvex-read: \"" + (folder / "queue" / "T-8-copy.log").string() + "\": already stored\n"
                     "dorvex-read: \"" + added + "\": already stored\n");
    EXPECT_EQ(Rows(store, "SELECT r.windows_type, t.ticket, t.file FROM tickets t JOIN reports r ON r.id = t.report_id "
                          "ORDER BY t.file"),
              (std::vector<std::string>{"Windows7|T-7|" + first,
                                        "Windows7|NULL|" + (folder / "queue" / "T-8-copy.log").string(),
                                        "Windows10|T-9|" + added}));
    EXPECT_EQ(Rows(store, "SELECT count(*) FROM libraries"), std::vector<std::string>{"2"});
}

// Each report is read while the one before it is written: the lines still come in the reports'
// order, and a copy of a report met in the same load, looked up before its original was written,
// is stored once with both places.
TEST_P(StoreTest, CopyInTheSameLoadIsStoredOnceAndLinesKeepTheirOrder)
{
    const std::string store = NewStore();
    const std::string original = Save("queue/1.log", ReportOn("Windows7"));
    const fs::path copy = folder / "queue" / "2.log";
    fs::copy_file(original, copy);
    const std::string empty = WriteFile("queue/3.log", "");
    const std::string other = Save("queue/4.log", ReportOn("Windows10"));
    ReaderResult r = Run({"--store", store, (folder / "queue").string()});
    EXPECT_EQ(r.status, kReaderNotAReport) << r.err;
    const std::string lines = "dorvex-read: \"" + original + "\": stored\n"
                              "dorvex-read: \"" + copy.string() + "\": already stored\n"
                              "dorvex-read: \"" + empty + "\": not stored: ";
    EXPECT_EQ(r.err.substr(0, lines.size()), lines) << r.err;
    EXPECT_TRUE(r.err.ends_with("dorvex-read: \"" + other + "\": stored\n")) << r.err;
    EXPECT_EQ(Rows(store, "SELECT r.windows_type, t.file FROM tickets t JOIN reports r ON r.id = t.report_id "
                          "ORDER BY t.file"),
              (std::vector<std::string>{"Windows7|" + original, "Windows7|" + copy.string(), "Windows10|" + other}));
}

// Reports that cannot be read are named and not stored; the exit status says so, the others are stored.
TEST_P(StoreTest, UnreadableReportsAreNotStored)
{
    const std::string store = NewStore();
    const std::string good = Save("queue/1.log", ReportOn("Windows7"));
    const std::string wrongKey = Save("queue/2.log", ReportOn("Windows7"), kOtherKey);
    const std::string empty = WriteFile("queue/3.log", "");
    ReaderResult r = Run({"--store", store, (folder / "queue").string()});
    EXPECT_EQ(r.status, kReaderNotAReport);
    EXPECT_EQ(CountOf(r.err, "\": not stored: "), 2u) << r.err;
    EXPECT_NE(r.err.find("\"" + wrongKey + "\": not stored: it does not decipher to a report"), std::string::npos)
        << r.err;
    EXPECT_EQ(Rows(store, "SELECT t.file FROM tickets t"), std::vector<std::string>{good});
}

// A failure inside a report (a full disk, a lost connection) leaves nothing of it and the reports
// before it whole; the next load stores what is missing.
TEST_P(StoreTest, FailureInsideAReportLeavesNothingOfIt)
{
    const std::string store = NewStore();
    const std::string first = Save("queue/1.log", ReportOn("Windows7"));
    const std::string second = Save("queue/2.log", ReportOn("Windows10"));
    auto analysed = [](const std::string& file) { return AnalyseReport(file, kKey, std::nullopt, RuleSet{}); };
    int statementsLeft = 1000;
    {
        ReportStore reports(std::make_unique<FailingDatabase>(OpenStoreDatabase(store), statementsLeft));
        AnalysedReport one = analysed(first);
        ASSERT_TRUE(reports.Store("1", {first, std::nullopt}, *one.report, one.findings));
        statementsLeft = 5;  // the report row and a few of its rows, then the disk is full
        AnalysedReport two = analysed(second);
        EXPECT_THROW(reports.Store("2", {second, std::nullopt}, *two.report, two.findings), ReaderFailure);
        reports.Commit();  // as the load does with the reports before the failure
    }
    for (const char* table : {"reports", "tickets", "products", "data_folders", "write_test_steps", "virtualstore",
                              "settings_files", "libraries", "programs", "findings", "finding_lines"})
    {
        const std::string key = std::string(table) == "reports" ? "id" : "report_id";
        EXPECT_EQ(Rows(store, std::string("SELECT count(*) FROM ") + table + " WHERE " + key +
                                  " <> (SELECT id FROM reports WHERE sha256 = '1')"),
                  std::vector<std::string>{"0"})
            << table;
    }
    ReaderResult r = Run({"--store", store, second});
    EXPECT_EQ(r.status, kReaderOk) << r.err;
    EXPECT_EQ(Rows(store, "SELECT windows_type FROM reports ORDER BY id"),
              (std::vector<std::string>{"Windows7", "Windows10"}));
}

// Two loads of one queue at once: each report is stored once and neither fails.
TEST_P(StoreTest, TwoLoadsAtOnce)
{
    const std::string store = NewStore();
    const char* releases[] = {"Windows7", "Windows8", "Windows81", "Windows10", "Windows11", "WindowsVista"};
    for (int i = 0; i < 24; ++i)
        Save("queue/" + std::to_string(100 + i) + ".log", ReportOn(std::string(releases[i % 6]) + std::to_string(i)));
    std::string loads;
    for (int load = 0; load < 2; ++load)
        loads += "(" DORVEX_READ_PROGRAM " --store " + ShellQuoted(store) + " " + ShellQuoted((folder / "queue").string()) +
                 " 2>" + ShellQuoted((folder / ("load" + std::to_string(load) + ".err")).string()) + "; echo $? >" +
                 ShellQuoted((folder / ("load" + std::to_string(load) + ".status")).string()) + ") & ";
    const std::string command = "DORVEX_REPORT_KEY=" + kKey + " sh -c " + ShellQuoted(loads + "wait");
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string errors;
    for (int load = 0; load < 2; ++load) {
        EXPECT_EQ(ReadAll(folder / ("load" + std::to_string(load) + ".status")), "0\n");
        errors += ReadAll(folder / ("load" + std::to_string(load) + ".err"));
    }
    EXPECT_EQ(CountOf(errors, "\": stored\n"), 24u) << errors;
    EXPECT_EQ(CountOf(errors, "\": already stored\n"), 24u) << errors;
    EXPECT_EQ(Rows(store, "SELECT count(*), count(DISTINCT sha256) FROM reports"), std::vector<std::string>{"24|24"});
    EXPECT_EQ(Rows(store, "SELECT count(*) FROM tickets"), std::vector<std::string>{"24"});
    EXPECT_EQ(Rows(store, "SELECT count(*) FROM libraries"), std::vector<std::string>{"24"});
}

// A load killed between reports and inside one (SIGKILL: nothing runs after it) leaves only whole
// reports; the next load stores the rest.
TEST_P(StoreTest, KilledLoadLeavesWholeReports)
{
    const std::string store = NewStore();
    constexpr int kReports = 300;
    for (int i = 0; i < kReports; ++i)
        Save("queue/" + std::to_string(1000 + i) + ".log", ReportOn("Windows" + std::to_string(i)));
    const std::string load = "DORVEX_REPORT_KEY=" + kKey + " exec " DORVEX_READ_PROGRAM " -q --store " +
                             ShellQuoted(store) + " " + ShellQuoted((folder / "queue").string());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl("/bin/sh", "sh", "-c", load.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Killed once the first reports are committed, while it stores the next ones.
    for (int tries = 0; tries < 6000; ++tries) {
        if (fs::exists(store) || OnPostgres()) {
            try {
                if (Rows(store, "SELECT count(*) > 0 FROM reports") == std::vector<std::string>{OnPostgres() ? "t" : "1"})
                    break;
            } catch (const std::exception&) {
                // the tables are not made yet
            }
        }
        ::usleep(5000);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Every report stored has all its rows; none has a part of them.
    EXPECT_EQ(Rows(store, "SELECT count(*) FROM reports r WHERE (SELECT count(*) FROM libraries l WHERE l.report_id = r.id) "
                          "<> 1 OR (SELECT count(*) FROM tickets t WHERE t.report_id = r.id) <> 1 OR "
                          "(SELECT count(*) FROM data_folders d WHERE d.report_id = r.id) <> 5"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(Rows(store, "SELECT count(*) FROM libraries WHERE report_id NOT IN (SELECT id FROM reports)"),
              std::vector<std::string>{"0"});
    ReaderResult r = Run({"--store", store, "-q", (folder / "queue").string()});
    EXPECT_EQ(r.status, kReaderOk) << r.err;
    EXPECT_EQ(Rows(store, "SELECT count(*), count(DISTINCT sha256) FROM reports"),
              std::vector<std::string>{std::to_string(kReports) + "|" + std::to_string(kReports)});
}

// A long load shows how far it got when standard error is a terminal, each report's line on a line
// of its own after it; elsewhere (a log file) and with -q there is no progress line.
TEST_P(StoreTest, ProgressLineOnlyOnATerminal)
{
    std::vector<std::string> files;
    for (int i = 0; i < 5; ++i)
        files.push_back(Save("queue/" + std::to_string(i) + ".log", ReportOn("Windows" + std::to_string(i))));
    std::string progress;
    std::string stored;
    for (std::size_t i = 1; i <= files.size(); ++i)
        progress += "\rdorvex-read: " + std::to_string(i) + " of 5 reports";
    for (const std::string& file : files)
        stored += "dorvex-read: \"" + file + "\": stored\n";
    struct Case {
        bool terminal;
        std::vector<std::string> options;
        std::string err;
    };
    const Case cases[] = {
        {true, {}, progress + "\n" + stored},
        {false, {}, stored},
        {true, {"-q"}, ""},
    };
    auto lookup = [this](const std::string& name) -> std::optional<std::string> {
        auto found = environment.find(name);
        return found == environment.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--store", NewStore(), (folder / "queue").string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunReader(args, lookup, "", out, err, false, c.terminal), kReaderOk) << err.str();
        EXPECT_EQ(err.str(), c.err) << "terminal: " << c.terminal;
    }
}

// A row the database itself refuses (a trigger here, as a constraint would) ends the load at its
// report: nothing of that report is stored, the reports before it are, the message names the store.
// PostgreSQL's rows are sent ahead of their outcomes; the refusal must still be that report's.
TEST_P(StoreTest, RowRefusedByTheDatabaseEndsTheLoadAtItsReport)
{
    const std::string store = NewStore();
    const std::string first = Save("queue/1.log", ReportOn("Windows7"));
    ASSERT_EQ(Run({"--store", store, first}).status, kReaderOk);
    RefuseRows(store, OnPostgres(), "libraries", "NEW.name = 'REFUSED.DLL'");
    const std::string second = Save("queue/2.log", ReportOn("Windows10"));
    std::string refused = ReportOn("Windows11");
    refused.replace(refused.find("OBI32.DLL"), 9, "REFUSED.DLL");
    Save("queue/3.log", refused);
    Save("queue/4.log", ReportOn("Windows8"));
    ReaderResult r = Run({"--store", store, (folder / "queue").string()});
    EXPECT_EQ(r.status, kReaderStore) << r.err;
    const std::string lines = "dorvex-read: \"" + first + "\": already stored\n"
                              "dorvex-read: \"" + second + "\": stored\n"
                              "dorvex-read: the store \"" + store + "\": ";
    EXPECT_EQ(r.err.substr(0, lines.size()), lines) << r.err;
    EXPECT_NE(r.err.find("libraries row refused", lines.size()), std::string::npos) << r.err;
    EXPECT_EQ(Rows(store, "SELECT r.windows_type, l.name FROM reports r JOIN libraries l ON l.report_id = r.id "
                          "ORDER BY r.id"),
              (std::vector<std::string>{"Windows7|OBI32.DLL", "Windows10|OBI32.DLL"}));
    EXPECT_EQ(Rows(store, "SELECT count(*) FROM tickets"), std::vector<std::string>{"2"});
}

// Rows go in many to a statement: a row refused in the middle of a full statement (the 41st of 150)
// takes back that statement and the statements of the report before it, and nothing else.
TEST_P(StoreTest, RowRefusedInsideAStatementOfManyRowsLeavesNothingOfItsReport)
{
    const std::string store = NewStore();
    const std::string first = Save("queue/1.log", ReportOn("Windows7"));
    ASSERT_EQ(Run({"--store", store, first}).status, kReaderOk);
    RefuseRows(store, OnPostgres(), "libraries", "NEW.name = 'LIB040.DLL'");
    auto scanning = [](const std::string& windows, int libraries) {
        return Header(windows) + kProducts + kWriteTests + kVirtualStoreDeleted + kSettings + ScanOfLibraries(libraries);
    };
    Save("queue/2.log", scanning("Windows10", 40));
    Save("queue/3.log", scanning("Windows11", 150));
    ReaderResult r = Run({"--store", store, (folder / "queue").string()});
    EXPECT_EQ(r.status, kReaderStore) << r.err;
    EXPECT_NE(r.err.find("libraries row refused"), std::string::npos) << r.err;
    EXPECT_EQ(Rows(store, "SELECT r.windows_type, count(l.name) FROM reports r LEFT JOIN libraries l "
                          "ON l.report_id = r.id GROUP BY r.id, r.windows_type ORDER BY r.id"),
              (std::vector<std::string>{"Windows7|1", "Windows10|40"}));
    EXPECT_EQ(Rows(store, "SELECT count(*) FROM settings_keys"), std::vector<std::string>{"2"});
}

// A place the database refuses to record for a report stored before (outside any report's
// savepoint) must not take back the reports of its transaction silently: every report a line calls
// stored is in the store.
TEST_P(StoreTest, ReportCalledStoredIsStoredWhenAPlaceIsRefused)
{
    const std::string store = NewStore();
    const std::string earlier = Save("earlier.log", ReportOn("Windows7"));
    ASSERT_EQ(Run({"--store", store, earlier}).status, kReaderOk);
    RefuseRows(store, OnPostgres(), "tickets", "NEW.file LIKE '%refused%'");
    const std::string first = Save("queue/1.log", ReportOn("Windows10"));
    fs::copy_file(earlier, folder / "queue" / "2-refused.log");
    Save("queue/3.log", ReportOn("Windows11"));
    ReaderResult r = Run({"--store", store, (folder / "queue").string()});
    EXPECT_EQ(r.status, kReaderStore) << r.err;
    EXPECT_NE(r.err.find("tickets row refused"), std::string::npos) << r.err;
    const std::vector<std::string> firstStored = Rows(store, "SELECT count(*) FROM tickets WHERE file = '" + first + "'");
    EXPECT_EQ(r.err.find("\"" + first + "\": stored") != std::string::npos, firstStored == std::vector<std::string>{"1"})
        << r.err;
}
