#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A value bound to a statement: NULL, a number (a flag is 0 or 1) or UTF-8 text.
using StoreValue = std::variant<std::monostate, std::int64_t, std::string>;
using StoreValues = std::vector<StoreValue>;

// A report's text as a value: converted texts are UTF-8 already, but a made-up report may still hold
// a NUL (which PostgreSQL's text refuses and which would cut a C string) or invalid bytes; each
// becomes U+FFFD, the same in both engines.
StoreValue StoreText(std::string_view text);
StoreValue StoreFlag(bool flag);
StoreValue StoreNumber(std::size_t number);

// One connection to the database that reports are stored in: SQLite or PostgreSQL. Statements are
// written once for both, their parameters as $1, $2...; each engine keeps them prepared. Every
// failure is thrown as a StoreFailure naming the destination (never its password).
class StoreDatabase {
public:
    virtual ~StoreDatabase() = default;

    // The destination as messages name it.
    virtual const std::string& Name() const = 0;
    // "sqlite" or "postgresql": which schema file the database is made with.
    virtual const char* Engine() const = 0;

    virtual void Execute(std::string_view sql, const StoreValues& values = {}) = 0;
    // The first column of the first row, when there is a row and it is not NULL.
    virtual std::optional<std::int64_t> QueryNumber(std::string_view sql, const StoreValues& values = {}) = 0;
    // Several statements without parameters, such as a schema file.
    virtual void ExecuteScript(const std::string& sql) = 0;
    // Whether a table of that name exists, and whether any table does.
    virtual bool HasTable(std::string_view name) = 0;
    virtual bool HasAnyTable() = 0;

    // How many reports one transaction takes: each is whole either way (a savepoint each), but an
    // engine that writes every touched index page at each commit stores far faster in batches.
    virtual std::size_t ReportsPerCommit() const { return 1; }
    // How many rows of a table one INSERT takes: many where each statement is a round trip to a
    // server; one where statements run in the process, so that each is prepared once and short.
    virtual std::size_t RowsPerStatement() const { return 1; }

    // A transaction that writes: two loads at once wait for each other here, not half-way.
    virtual void BeginWriting() = 0;
    // Inside a transaction: keeps another load from making the tables at the same time.
    virtual void LockSchemaChanges() {}
    virtual void Commit() = 0;
    // Never throws: it runs while a failure is on its way out.
    virtual void Rollback() noexcept = 0;
};

// Ends a transaction that was not committed: a failure half-way through a report leaves nothing of it.
class WritingTransaction {
public:
    explicit WritingTransaction(StoreDatabase& database) : database_(database) { database_.BeginWriting(); }
    ~WritingTransaction()
    {
        if (!committed_)
            database_.Rollback();
    }
    WritingTransaction(const WritingTransaction&) = delete;
    WritingTransaction& operator=(const WritingTransaction&) = delete;
    void Commit()
    {
        database_.Commit();
        committed_ = true;
    }

private:
    StoreDatabase& database_;
    bool committed_ = false;
};
