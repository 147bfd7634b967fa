#pragma once
#include <map>
#include <memory>
#include <string>

#include "reader/store/store_database.h"

struct sqlite3;
struct sqlite3_stmt;

// A SQLite database file, made when missing: in WAL mode, so that a load never blocks readers, and
// with a busy timeout, so that two loads at once wait for each other's report instead of failing.
// A file that is not a SQLite database is refused before SQLite opens it, and is never changed.
class SqliteStore : public StoreDatabase {
public:
    explicit SqliteStore(const std::string& file);
    ~SqliteStore() override;

    const std::string& Name() const override { return file_; }
    const char* Engine() const override { return "sqlite"; }
    std::size_t ReportsPerCommit() const override { return 50; }
    std::size_t RowsPerStatement() const override { return 64; }
    void Execute(std::string_view sql, const StoreValues& values) override;
    std::optional<std::int64_t> QueryNumber(std::string_view sql, const StoreValues& values) override;
    void ExecuteScript(const std::string& sql) override;
    bool HasTable(std::string_view name) override;
    bool HasAnyTable() override;
    void BeginWriting() override;
    void Commit() override;
    void Rollback() noexcept override;
    void WriteLongText(const std::string& table, const std::string& column, std::int64_t rowId,
                       std::size_t length, const TextReading& read) override;

private:
    void ExecuteWhileBusy(const char* sql);
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    // The statement prepared once, reset and bound to values.
    sqlite3_stmt* Bound(std::string_view sql, const StoreValues& values);
    // Steps until done; true when it stopped at a row.
    bool Step(sqlite3_stmt* statement);
    [[noreturn]] void Fail(const std::string& doing);

    std::string file_;
    sqlite3* database_ = nullptr;
    std::map<std::string, Statement, std::less<>> statements_;
    bool inWalMode_ = false;
};
