/*
 * Runs dorvex-read's --store against destinations it must refuse, and against a PostgreSQL server
 * that stops partway through a load, once for each engine. The StoreTest fixture supplies the
 * scratch folder, the shared server and the Run, Save and Rows helpers. Each bad case builds its
 * destination, records the bytes of any regular file there, runs the reader, then checks the exit
 * status, the exact message and that the bytes did not change. The last test starts a server of
 * its own, so that stopping it leaves the suite's shared server running.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "reader/base/reader_failure.h"
#include "reader/program/report_analysis.h"
#include "reader/store/report_store.h"
#include "tests/reader/report_samples.h"
#include "tests/reader/store/store_fixture.h"

using namespace samples;
namespace fs = std::filesystem;

namespace {

// An empty subclass gives these tests a suite name of their own, which the instantiation at the
// end runs for both engines.
class StoreDestinations : public StoreTest {};

// Reads the file in binary mode so that the before and after comparison covers every byte.
std::string Contents(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Opens the file, creating it if it is missing, and runs the script. Its return codes are ignored,
// so a setup that fails shows up only as a wrong message later.
void SqliteScript(const std::string& file, const char* sql)
{
    sqlite3* database = nullptr;
    sqlite3_open(file.c_str(), &database);
    sqlite3_exec(database, sql, nullptr, nullptr, nullptr);
    sqlite3_close(database);
}

// Make runs inside the loop, not when the vector is built, so side effects such as setenv or
// NewDatabase happen just before that case's run.
struct BadDestination {
    const char* name;
    // Makes the destination in the scratch folder (or on the server); returns DEST.
    std::function<std::string()> make;
    // The exit status the reader is expected to return.
    int status;
    // The message after "dorvex-read: " ("DEST" stands for the destination as shown).
    std::string message;
};

}  // namespace

// Each DEST that cannot take the reports ends with a message naming it and a documented status;
// what it was is left as it was.
TEST_P(StoreDestinations, BadDestinations)
{
    // One complete report is used by every case, so only the destination differs between cases.
    const std::string report = Save("Dorvex.log", Complete());
    std::vector<BadDestination> cases;
    // The socket folder of the suite's server, which appears in the expected URIs.
    const std::string host = serverFolder.string();
    if (!OnPostgres()) {
        cases = {
            // A file that is no database is never changed (an earlier mistake with -o would have been).
            {"text file", [&] { return WriteFile("notes.txt", "call Ann back\n"); }, kReaderStore,
             "the store \"DEST\": it is not a SQLite database (left as it is)"},
            {"folder", [&] { return folder.string(); }, kReaderStore,
             "the store \"DEST\": it is not a regular file"},
            {"another schema version",
             [&] {
                 std::string file = (folder / "v2.db").string();
                 SqliteScript(file, "CREATE TABLE schema_version (version INTEGER); INSERT INTO schema_version VALUES (2);");
                 return file;
             },
             kReaderStore, "the store \"DEST\": its schema version is 2, this reader stores schema version 1 (left as it is)"},
            {"another program's tables",
             [&] {
                 std::string file = (folder / "crm.db").string();
                 SqliteScript(file, "CREATE TABLE customers (name TEXT);");
                 return file;
             },
             kReaderStore,
             "the store \"DEST\": it holds tables but no schema_version table: it is not a store of dorvex-read (left "
             "as it is)"},
        };
    } else {
        // 5432 in the socket name is libpq's default port. The two password cases expect the URI
        // echoed with its password removed, plus the usage status.
        cases = {
            {"no server there",
             [&] { return "postgresql:///store?host=" + (folder / "nowhere").string(); },
             kReaderStore, "the store \"DEST\": cannot connect: connection to server on socket \"" +
                               (folder / "nowhere").string() +
                               "/.s.PGSQL.5432\" failed: No such file or directory Is the server running locally and "
                               "accepting connections on that socket?"},
            // Never on the command line, where other users see it; nor in the message.
            {"password in the URI",
             [&] { return "postgresql://clerk:clerk-password@/postgres?host=" + host; }, kReaderUsage,
             "the store \"postgresql://clerk@/postgres?host=" + host +
                 "\": a password is never given on the command line: use PGPASSWORD, ~/.pgpass or PGPASSFILE"},
            {"password as a parameter",
             [&] { return "postgres:///postgres?password=clerk-password&host=" + host; },
             kReaderUsage,
             "the store \"postgres:///postgres?host=" + host +
                 "\": a password is never given on the command line: use PGPASSWORD, ~/.pgpass or PGPASSFILE"},
            {"wrong password",
             [&] {
                 ::setenv("PGPASSWORD", "guessed", 1);
                 // PGPASSWORD is set when the case is made, and the loop unsets it right after the
                 // run so it cannot reach the next case.
                 return server->Uri(server->NewDatabase(), "clerk");
             },
             kReaderStore, "the store \"DEST\": cannot connect: connection to server on socket \"" + host +
                               "/.s.PGSQL.5432\" failed: FATAL: password authentication failed for user \"clerk\""},
        };
    }
    for (const BadDestination& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string destination = c.make();
        // Only regular files are compared. For the folder case and the URIs, is_regular_file is
        // false and no bytes are read.
        const bool isFile = fs::is_regular_file(destination);
        const std::string before = isFile ? Contents(destination) : "";
        ReaderResult r = Run({"--store", destination, report});
        ::unsetenv("PGPASSWORD");
        std::string message = c.message;
        // Only the first DEST is replaced. For example, with notes.txt in the folder, "the store
        // \"DEST\": …" becomes "the store \"<folder>/notes.txt\": …".
        if (std::size_t at = message.find("DEST"); at != std::string::npos)
            message.replace(at, 4, destination);
        EXPECT_EQ(r.status, c.status);
        // Usage failures end with a second line pointing to --help; store failures end after the
        // message.
        EXPECT_EQ(r.err, "dorvex-read: " + message + (c.status == kReaderUsage ? "\nTry 'dorvex-read --help'.\n" : "\n"));
        // The password must appear nowhere in the error output, not even in the cases whose URI
        // carried it.
        EXPECT_EQ(r.err.find("clerk-password"), std::string::npos);
        if (isFile)
            EXPECT_EQ(Contents(destination), before);
    }
}

// A database the user may only read: refused with its message, and left as it was. Root may write
// any file, so as root the reader runs as "nobody".
TEST_P(StoreDestinations, ReadOnlyDatabase)
{
    if (OnPostgres())
        GTEST_SKIP() << "SQLite only: a PostgreSQL role's rights are the server's";
    const std::string store = (folder / "fleet.db").string();
    ASSERT_EQ(Run({"--store", store, Save("1.log", Complete())}).status, kReaderOk);
    const std::string second = Save("2.log", Header("Windows10") + kScan);
    // The folder and the two files are made readable by everyone, and the files read-only for
    // their owner too. This way nobody can reach them, but no one can write them.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    for (const std::string& file : {store, second})
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string before = Contents(store);
    // Root ignores file modes, so as root the reader drops to nobody.
    const std::string asOther = ::geteuid() == 0 ? "runuser -u nobody -- " : "";
    // The 2> redirection is done by the calling shell before runuser, so the err file is created
    // by the test's own user.
    const std::string command = asOther + "env DORVEX_REPORT_KEY=" + kKey + " " DORVEX_READ_PROGRAM " --store '" + store +
                                "' '" + second + "' 2>'" + (folder / "err").string() + "'";
    const int status = std::system(command.c_str());
    fs::permissions(folder / "err", fs::perms::owner_read, fs::perm_options::add);
    // std::system returns a wait status, and WEXITSTATUS takes the reader's exit code from it.
    EXPECT_EQ(WEXITSTATUS(status), kReaderStore);
    EXPECT_EQ(Contents((folder / "err").string()), "dorvex-read: the store \"" + store + "\": it is read-only\n");
    EXPECT_EQ(Contents(store), before);
}

// The right password from libpq's own sources: the store works for a role that needs one.
TEST_P(StoreDestinations, PasswordFromTheEnvironment)
{
    if (!OnPostgres())
        GTEST_SKIP() << "PostgreSQL only: SQLite has no passwords";
    // Clerk's connections use scram-sha-256 under the server's pg_hba.conf, so without PGPASSWORD
    // this run could not connect.
    const std::string store = server->Uri(server->NewDatabase(), "clerk");
    ::setenv("PGPASSWORD", "clerk-password", 1);
    ReaderResult r = Run({"--store", store, Save("Dorvex.log", Complete())});
    ::unsetenv("PGPASSWORD");
    EXPECT_EQ(r.status, kReaderOk) << r.err;
}

// A server that goes away in the middle of a load: the report being stored fails with a message
// naming the store, and what was stored before stays.
TEST_P(StoreDestinations, ServerGoneInTheMiddle)
{
    if (!OnPostgres())
        GTEST_SKIP() << "PostgreSQL only";
    // Reaching this point on PostgreSQL means the suite's server started, so ServerPrograms found
    // the programs and the dereference has a value.
    std::string whyNot;
    PostgresServer own(*PostgresServer::ServerPrograms(whyNot), folder / "server");
    ASSERT_EQ(own.Failure(), "");
    // The URI has no user, so it connects as the superuser without a password.
    const std::string store = own.Uri(own.NewDatabase());
    const std::string first = Save("queue/1.log", Complete());
    const std::string second = Save("queue/2.log", Header("Windows10") + kScan);
    auto analysed = [](const std::string& file) { return AnalyseReport(file, kKey, std::nullopt, RuleSet{}); };
    {
        ReportStore reports(OpenStoreDatabase(store));
        AnalysedReport one = analysed(first);
        ASSERT_TRUE(reports.Store("1", {first, std::nullopt}, *one.report, one.findings));
        // Committing before the stop is what lets the first report survive it.
        reports.Commit();
        own.Stop();
        AnalysedReport two = analysed(second);
        try {
            reports.Store("2", {second, std::nullopt}, *two.report, two.findings);
            ADD_FAILURE() << "stored with the server gone";
        } catch (const ReaderFailure& failure) {
            EXPECT_EQ(failure.status, kReaderStore);
            // An rfind at position 0 that returns 0 means the message begins with the store's
            // name.
            EXPECT_EQ(failure.message.rfind("the store \"" + store + "\": ", 0), 0u) << failure.message;
            EXPECT_NE(failure.message.find("server closed the connection unexpectedly"), std::string::npos)
                << failure.message;
        }
    }
    // The server is restarted only so that Rows can open a new connection.
    own.Start();
    // "1|1" means one report row, whose sha256 is the "1" given to the first Store call.
    EXPECT_EQ(Rows(store, "SELECT count(*), min(sha256) FROM reports"), std::vector<std::string>{"1|1"});
}

// EngineName makes each test's name end in /sqlite or /postgresql.
INSTANTIATE_TEST_SUITE_P(Engines, StoreDestinations, ::testing::Values("sqlite", "postgresql"), EngineName);
