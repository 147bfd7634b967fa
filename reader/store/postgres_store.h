#pragma once
#include <map>
#include <memory>
#include <string>

#include "reader/store/store_database.h"

struct pg_conn;

// A PostgreSQL database named by a connection URI (postgresql://... or postgres://...). The password
// comes from libpq's own sources (PGPASSWORD, .pgpass, PGPASSFILE), never from the command line: a
// URI that holds one is refused. Two loads at once store a report once through its unique key.
class PostgresStore : public StoreDatabase {
public:
    explicit PostgresStore(const std::string& uri);
    ~PostgresStore() override;

    const std::string& Name() const override { return name_; }
    const char* Engine() const override { return "postgresql"; }
    // A commit waits for the server's disk: a report each would be most of a load's time.
    std::size_t ReportsPerCommit() const override { return 50; }
    std::size_t RowsPerStatement() const override { return 64; }
    void Execute(std::string_view sql, const StoreValues& values) override;
    std::optional<std::int64_t> QueryNumber(std::string_view sql, const StoreValues& values) override;
    void ExecuteScript(const std::string& sql) override;
    bool HasTable(std::string_view name) override;
    bool HasAnyTable() override;
    void BeginWriting() override;
    void LockSchemaChanges() override;
    void Commit() override;
    void Rollback() noexcept override;
    void WriteLongText(const std::string& table, const std::string& column, std::int64_t rowId,
                       std::size_t length, const TextReading& read) override;

private:
    struct ResultDeleter {
        void operator()(struct pg_result* result) const;
    };
    using Result = std::unique_ptr<struct pg_result, ResultDeleter>;

    Result Run(std::string_view sql, const StoreValues& values);
    // The name of the statement, prepared when it is new.
    const std::string& Prepared(std::string_view sql, int parameterCount);
    // Sends a statement without waiting for its outcome (libpq's pipeline mode).
    void Send(std::string_view sql, const StoreValues& values);
    // Waits for the statements sent and fails with the first one's failure; else the last one's
    // outcome (none when nothing was sent).
    Result Drain();
    // Sends a text to the session's long_text table by COPY ... FROM STDIN, in pieces, and returns
    // its length; a failure while it is read ends the copy as failed.
    std::size_t CopyText(const TextReading& read);
    [[noreturn]] void Fail(const std::string& why);

    std::string name_;  // the URI without a password
    pg_conn* connection_ = nullptr;
    std::map<std::string, std::string, std::less<>> prepared_;  // statement -> its name
    std::size_t sent_ = 0;  // statements sent whose outcome is not read yet
};

// Whether DEST names a PostgreSQL database rather than a SQLite file.
bool IsPostgresUri(std::string_view destination);
// The URI as messages may show it: a password in it (user:password@, password=) is left out.
std::string UriWithoutPassword(std::string_view uri);
