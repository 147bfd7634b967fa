#pragma once
#include <cstdint>
#include <functional>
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
// The same appended to stored, for a text taken in pieces of whole characters.
void AppendStoreText(std::string& stored, std::string_view text);
StoreValue StoreFlag(bool flag);
StoreValue StoreNumber(std::size_t number);

// A text as long as the report (a settings file's text), handed in pieces as it is stored.
using TakeText = std::function<void(std::string_view piece)>;
// Reads such a text from its beginning, handing it to take in pieces; a text is read again for each
// pass an engine makes over it, and each reading hands the same text.
using TextReading = std::function<void(const TakeText& take)>;

// A text up to this size is written with one statement; a longer one in pieces of this size.
inline constexpr std::size_t kTextHeldWhole = 4 << 20;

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
    // Writes a text into column of table's row whose id is rowId, as SET column = text would, never
    // holding more than a bound of it: the first reading goes through the whole text, and a text
    // longer than the bound is read once more to be written in pieces (see WriteLongText).
    void WriteText(const std::string& table, const std::string& column, std::int64_t rowId,
                   const TextReading& read);
    // The bound, for tests that store texts of many pieces without making them large.
    void HoldTextsUpTo(std::size_t bytes) { textHeldWhole_ = bytes; }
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

    // WriteText's way for a text longer than the bound, of length bytes: read again and written
    // piece by piece, at most the bound held at a time.
    virtual void WriteLongText(const std::string& table, const std::string& column, std::int64_t rowId,
                               std::size_t length, const TextReading& read) = 0;

protected:
    // Fails when a second reading of a text handed another length than the first.
    void CheckLengthReadAgain(std::size_t first, std::size_t again) const;

    std::size_t textHeldWhole_ = kTextHeldWhole;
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
