#include "reader/store/sqlite_store.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>

#include "reader/decipher/report_file.h"
#include "reader/store/store_failure.h"

namespace {

// A load waits this long for another load's report before it gives up.
constexpr int kBusyTimeoutMs = 60000;

// Every SQLite database file begins with these 16 bytes; an empty file is made into one.
constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};

void RefuseWhatIsNoDatabase(const std::string& file)
{
    const std::filesystem::path path = PathOf(file);
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status))
        return;
    if (!std::filesystem::is_regular_file(status))
        throw StoreFailure(file, "it is not a regular file");
    if (std::filesystem::file_size(path, error) == 0 && !error)
        return;
    std::ifstream in(path, std::ios::binary);
    std::string head(kSqliteHeader.size(), '\0');
    if (!in || !in.read(head.data(), static_cast<std::streamsize>(head.size())) || head != kSqliteHeader)
        throw StoreFailure(file, "it is not a SQLite database (left as it is)");
}

// A report's savepoint keeps the pages it changes, to take them back on a failure: a few hundred
// for a typical report, each written to a temporary file past SQLite's 64 KiB default, which cost
// more than the rest of the load. Kept in memory up to this bound; a larger report still spills
// (the pages a report adds past the database's end are never kept).
constexpr int kSavepointBytesInMemory = 4 << 20;

// Set once, before SQLite's first use in the process; a later call is refused and changes nothing.
// SQLite's count of its memory takes a process-wide mutex at every allocation, a few for each row
// stored; the reader never reads that count.
void ConfigureSqlite()
{
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, kSavepointBytesInMemory);
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

// $1, $2... (the form both engines are written in) as SQLite's ?1, ?2...
std::string SqliteParameters(std::string_view sql)
{
    std::string text(sql);
    for (char& c : text)
        if (c == '$')
            c = '?';
    return text;
}

}  // namespace

void SqliteStore::StatementDeleter::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

SqliteStore::SqliteStore(const std::string& file) : file_(file)
{
    RefuseWhatIsNoDatabase(file);
    ConfigureSqlite();
    // The handle is made even when the opening fails: closed here on every failure, since a
    // constructor that throws runs no destructor.
    // NOMUTEX: a connection is used by one thread, and its mutex cost a lock at every statement.
    const int opened = sqlite3_open_v2(file.c_str(), &database_,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    try {
        if (opened != SQLITE_OK)
            Fail("it cannot be opened");
        sqlite3_extended_result_codes(database_, 1);
        sqlite3_busy_timeout(database_, kBusyTimeoutMs);
        if (sqlite3_db_readonly(database_, "main") == 1)
            throw StoreFailure(file_, "it is read-only");
        // The index pages a batch of reports writes stay in memory: 8 MiB at most, which holds
        // the pages the indexes touch at random (identities, tickets, releases) for a large queue.
        ExecuteScript("PRAGMA foreign_keys = ON; PRAGMA synchronous = NORMAL; PRAGMA cache_size = -8192;");
    } catch (...) {
        sqlite3_close(database_);
        throw;
    }
}

SqliteStore::~SqliteStore()
{
    statements_.clear();
    sqlite3_close(database_);
}

void SqliteStore::Fail(const std::string& doing)
{
    std::string why = database_ ? sqlite3_errmsg(database_) : "out of memory";
    const int code = database_ ? sqlite3_extended_errcode(database_) : SQLITE_NOMEM;
    if ((code & 0xFF) == SQLITE_READONLY)
        why = "it is read-only (" + why + ")";
    else if ((code & 0xFF) == SQLITE_NOTADB)
        why = "it is not a SQLite database (" + why + ")";
    throw StoreFailure(file_, doing.empty() ? why : doing + ": " + why);
}

sqlite3_stmt* SqliteStore::Bound(std::string_view sql, const StoreValues& values)
{
    auto found = statements_.find(sql);
    if (found == statements_.end()) {
        sqlite3_stmt* statement = nullptr;
        const std::string text = SqliteParameters(sql);
        if (sqlite3_prepare_v3(database_, text.c_str(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT,
                               &statement, nullptr) != SQLITE_OK)
            Fail("");
        found = statements_.emplace(std::string(sql), Statement(statement)).first;
    }
    sqlite3_stmt* statement = found->second.get();
    sqlite3_reset(statement);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int at = static_cast<int>(i + 1);
        int result = SQLITE_OK;
        if (const auto* number = std::get_if<std::int64_t>(&values[i]))
            result = sqlite3_bind_int64(statement, at, *number);
        else if (const auto* text = std::get_if<std::string>(&values[i]))
            result = sqlite3_bind_text64(statement, at, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
        else
            result = sqlite3_bind_null(statement, at);
        if (result != SQLITE_OK)
            Fail("");
    }
    return statement;
}

bool SqliteStore::Step(sqlite3_stmt* statement)
{
    const int result = sqlite3_step(statement);
    if (result == SQLITE_ROW)
        return true;
    if (result != SQLITE_DONE)
        Fail("");
    return false;
}

void SqliteStore::Execute(std::string_view sql, const StoreValues& values)
{
    sqlite3_stmt* statement = Bound(sql, values);
    while (Step(statement)) {
    }
    sqlite3_clear_bindings(statement);
}

std::optional<std::int64_t> SqliteStore::QueryNumber(std::string_view sql, const StoreValues& values)
{
    sqlite3_stmt* statement = Bound(sql, values);
    std::optional<std::int64_t> number;
    if (Step(statement) && sqlite3_column_type(statement, 0) != SQLITE_NULL)
        number = sqlite3_column_int64(statement, 0);
    while (Step(statement)) {
    }
    sqlite3_clear_bindings(statement);
    return number;
}

void SqliteStore::ExecuteScript(const std::string& sql)
{
    if (sqlite3_exec(database_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail("");
}

bool SqliteStore::HasTable(std::string_view name)
{
    return QueryNumber("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = $1",
                       {std::string(name)}) > 0;
}

bool SqliteStore::HasAnyTable()
{
    return QueryNumber("SELECT count(*) FROM sqlite_master WHERE type = 'table'", {}) > 0;
}

// IMMEDIATE: the write lock is taken at once, where the busy timeout waits for it; a transaction
// that only later turns to writing could fail at once in WAL mode.
void SqliteStore::BeginWriting()
{
    // A WAL journal lets queries run while a load writes, and loads take turns report by report. Set
    // before the first write, not on opening: a database refused for its schema stays as it was.
    if (!inWalMode_) {
        ExecuteWhileBusy("PRAGMA journal_mode = WAL");
        inWalMode_ = true;
    }
    ExecuteWhileBusy("BEGIN IMMEDIATE");
}

// Where waiting could deadlock, SQLite answers "database is locked" at once instead of calling its
// busy handler: the switch to WAL while another load of a new file holds it in the old journal mode
// is one. Such a step is tried again until the busy timeout, as a wait would have.
void SqliteStore::ExecuteWhileBusy(const char* sql)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    for (;;) {
        const int result = sqlite3_exec(database_, sql, nullptr, nullptr, nullptr) & 0xFF;
        if (result == SQLITE_OK)
            return;
        if ((result != SQLITE_BUSY && result != SQLITE_LOCKED) || std::chrono::steady_clock::now() > deadline)
            Fail("");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// SQLite writes a value in place, piece by piece, only into a value of its final size that a
// statement made without holding it: a zeroblob, and so the long text is stored as a BLOB of its
// UTF-8 bytes (CAST(text AS TEXT) reads it as text). Any statement that made it TEXT would hold it
// whole, once for the value and once for its row. A zeroblob in the row's last column is never
// made in memory (both long texts, settings_files.text and reports.run_error_message, are last);
// one followed by other columns, as in a database made before the message was moved last, is made
// of real zeros there, once.
void SqliteStore::WriteLongText(const std::string& table, const std::string& column, std::int64_t rowId,
                                std::size_t length, const TextReading& read)
{
    Execute("UPDATE " + table + " SET " + column + " = zeroblob($1) WHERE id = $2", {StoreNumber(length), rowId});
    sqlite3_blob* opened = nullptr;
    if (sqlite3_blob_open(database_, "main", table.c_str(), column.c_str(), rowId, 1, &opened) != SQLITE_OK) {
        sqlite3_blob_close(opened);
        Fail("");
    }
    const std::unique_ptr<sqlite3_blob, int (*)(sqlite3_blob*)> blob(opened, sqlite3_blob_close);
    std::string pending;
    std::size_t written = 0;
    const auto write = [&] {
        if (written + pending.size() > length)
            CheckLengthReadAgain(length, written + pending.size());
        if (sqlite3_blob_write(blob.get(), pending.data(), static_cast<int>(pending.size()),
                               static_cast<int>(written)) != SQLITE_OK)
            Fail("");
        written += pending.size();
        pending.clear();
    };
    read([&](std::string_view piece) {
        pending.append(piece);
        if (pending.size() >= textHeldWhole_)
            write();
    });
    write();
    CheckLengthReadAgain(length, written);
}

void SqliteStore::Commit()
{
    Execute("COMMIT", {});
}

void SqliteStore::Rollback() noexcept
{
    if (!sqlite3_get_autocommit(database_))
        sqlite3_exec(database_, "ROLLBACK", nullptr, nullptr, nullptr);
}
