#include "reader/store/postgres_store.h"

#include <libpq-fe.h>

#include "reader/store/store_failure.h"

namespace {

bool HoldsPassword(std::string_view uri)
{
    return UriWithoutPassword(uri) != uri;
}

// A message of libpq or the server on one line (its lines joined by a space).
std::string OneLine(const std::string& text)
{
    std::string message;
    bool blank = false;
    for (char c : text) {
        const bool isBlank = c == '\n' || c == '\t' || c == ' ';
        if (isBlank && !blank && !message.empty())
            message += ' ';
        else if (!isBlank)
            message += c;
        blank = isBlank;
    }
    while (!message.empty() && message.back() == ' ')
        message.pop_back();
    return message;
}

// The connection's last message; a password is never part of it.
std::string ConnectionMessage(const pg_conn* connection)
{
    return OneLine(connection ? PQerrorMessage(connection) : "out of memory");
}

// The values as libpq takes them: texts, a null pointer for NULL.
class ParameterTexts {
public:
    explicit ParameterTexts(const StoreValues& values) : texts_(values.size()), pointers_(values.size(), nullptr)
    {
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (const auto* number = std::get_if<std::int64_t>(&values[i]))
                texts_[i] = std::to_string(*number);
            else if (const auto* text = std::get_if<std::string>(&values[i]))
                texts_[i] = *text;
            else
                continue;
            pointers_[i] = texts_[i].c_str();
        }
    }
    int Count() const { return static_cast<int>(pointers_.size()); }
    const char* const* Pointers() const { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<const char*> pointers_;
};

// Statements sent before their outcomes are read: the server's answers to them wait in its output
// and the socket, which must never fill up while the reader still sends.
constexpr std::size_t kMostSent = 256;

bool Failed(const pg_result* result)
{
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    return status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK;
}

// A text as COPY's text format takes it: the backslash, the line ends and the column separator
// escaped; nothing else is read specially.
void AppendCopyEscaped(std::string& escaped, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\t':
            escaped += "\\t";
            break;
        default:
            escaped += c;
        }
    }
}

}  // namespace

bool IsPostgresUri(std::string_view destination)
{
    return destination.starts_with("postgresql://") || destination.starts_with("postgres://");
}

std::string UriWithoutPassword(std::string_view uri)
{
    std::string shown(uri);
    const std::size_t scheme = shown.find("://");
    if (scheme != std::string::npos) {
        const std::size_t hostStart = scheme + 3;
        const std::size_t hostEnd = shown.find_first_of("/?", hostStart);
        const std::size_t at = shown.rfind('@', hostEnd == std::string::npos ? shown.size() : hostEnd);
        if (at != std::string::npos && at >= hostStart) {
            const std::size_t colon = shown.find(':', hostStart);
            if (colon != std::string::npos && colon < at)
                shown.erase(colon, at - colon);
        }
    }
    // password=... among the query's parameters
    for (std::size_t at = shown.find("password="); at != std::string::npos; at = shown.find("password=", at)) {
        const bool parameter = at > 0 && (shown[at - 1] == '?' || shown[at - 1] == '&');
        if (!parameter) {
            at += 9;
            continue;
        }
        const std::size_t end = shown.find('&', at);
        if (shown[at - 1] == '?' && end != std::string::npos)
            shown.erase(at, end + 1 - at);  // the next parameter follows the '?'
        else
            shown.erase(at - 1, (end == std::string::npos ? shown.size() : end) - (at - 1));
    }
    return shown;
}

void PostgresStore::ResultDeleter::operator()(pg_result* result) const
{
    PQclear(result);
}

PostgresStore::PostgresStore(const std::string& uri) : name_(UriWithoutPassword(uri))
{
    if (HoldsPassword(uri))
        throw ReaderFailure{kReaderUsage, "the store \"" + name_ +
                                              "\": a password is never given on the command line: use PGPASSWORD, "
                                              "~/.pgpass or PGPASSFILE"};
    connection_ = PQconnectdb(uri.c_str());
    // A constructor that throws runs no destructor: the connection is finished here on a failure.
    try {
        if (!connection_ || PQstatus(connection_) != CONNECTION_OK)
            throw StoreFailure(name_, "cannot connect: " + ConnectionMessage(connection_));
        // Notices (such as a table that already exists) are not the reader's to show.
        PQsetNoticeProcessor(connection_, [](void*, const char*) {}, nullptr);
        Run("SET client_encoding = 'UTF8'", {});
    } catch (...) {
        PQfinish(connection_);
        throw;
    }
}

PostgresStore::~PostgresStore()
{
    PQfinish(connection_);
}

void PostgresStore::Fail(const std::string& why)
{
    if (PQstatus(connection_) != CONNECTION_OK)
        throw StoreFailure(name_, "the connection was lost: " + ConnectionMessage(connection_));
    throw StoreFailure(name_, why);
}

const std::string& PostgresStore::Prepared(std::string_view sql, int parameterCount)
{
    auto found = prepared_.find(sql);
    if (found == prepared_.end()) {
        Drain();
        std::string name = "s" + std::to_string(prepared_.size());
        Result prepared(PQprepare(connection_, name.c_str(), std::string(sql).c_str(), parameterCount, nullptr));
        if (Failed(prepared.get()))
            Fail(ConnectionMessage(connection_));
        found = prepared_.emplace(std::string(sql), std::move(name)).first;
    }
    return found->second;
}

// A report's rows go to the server without a round trip each: their outcomes are read at the next
// statement that needs an answer (an id, the end of a report's savepoint, a commit), so a failure
// still surfaces inside the report it belongs to.
void PostgresStore::Send(std::string_view sql, const StoreValues& values)
{
    const ParameterTexts parameters(values);
    // A statement without values (a savepoint's end, a commit) runs once a report or a batch: sent
    // unnamed rather than kept prepared.
    const std::string* name = values.empty() ? nullptr : &Prepared(sql, parameters.Count());
    if (sent_ >= kMostSent)
        Drain();
    if (PQpipelineStatus(connection_) == PQ_PIPELINE_OFF && PQenterPipelineMode(connection_) != 1)
        Fail(ConnectionMessage(connection_));
    const int sent = name ? PQsendQueryPrepared(connection_, name->c_str(), parameters.Count(), parameters.Pointers(),
                                                nullptr, nullptr, 0)
                          : PQsendQueryParams(connection_, std::string(sql).c_str(), 0, nullptr, nullptr, nullptr,
                                              nullptr, 0);
    if (sent != 1)
        Fail(ConnectionMessage(connection_));
    ++sent_;
}

PostgresStore::Result PostgresStore::Drain()
{
    if (PQpipelineStatus(connection_) == PQ_PIPELINE_OFF)
        return nullptr;
    if (PQpipelineSync(connection_) != 1)
        Fail(ConnectionMessage(connection_));
    std::string failure;
    Result last;
    // Each statement's outcome is followed by a null result; the sync's ends the pipeline. A lost
    // connection ends it early.
    for (std::size_t ends = 0; ends <= sent_;) {
        Result result(PQgetResult(connection_));
        if (!result) {
            ++ends;
            if (PQstatus(connection_) != CONNECTION_OK)
                break;
            continue;
        }
        const ExecStatusType status = PQresultStatus(result.get());
        if (status == PGRES_PIPELINE_SYNC)
            break;
        if (status == PGRES_FATAL_ERROR && failure.empty())
            failure = OneLine(PQresultErrorMessage(result.get()));
        last = std::move(result);
    }
    sent_ = 0;
    if (PQstatus(connection_) != CONNECTION_OK || PQexitPipelineMode(connection_) != 1)
        Fail(ConnectionMessage(connection_));
    if (!failure.empty())
        Fail(failure);
    return last;
}

PostgresStore::Result PostgresStore::Run(std::string_view sql, const StoreValues& values)
{
    // After rows sent ahead, the statement joins them and one sync reads every outcome: a wait for
    // the server fewer than draining first (a report's savepoint end and each settings file's id).
    // A failure of the rows before it is still the one reported.
    if (PQpipelineStatus(connection_) != PQ_PIPELINE_OFF) {
        Send(sql, values);
        Result result = Drain();
        if (Failed(result.get()))
            Fail(ConnectionMessage(connection_));
        return result;
    }
    Result result;
    if (values.empty()) {
        result.reset(PQexec(connection_, std::string(sql).c_str()));
    } else {
        const ParameterTexts parameters(values);
        const std::string& name = Prepared(sql, parameters.Count());
        result.reset(PQexecPrepared(connection_, name.c_str(), parameters.Count(), parameters.Pointers(), nullptr,
                                    nullptr, 0));
    }
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        Fail(ConnectionMessage(connection_));
    return result;
}

void PostgresStore::Execute(std::string_view sql, const StoreValues& values)
{
    // A statement without values (a savepoint, a commit) is a point where outcomes are read.
    if (values.empty())
        Run(sql, values);
    else
        Send(sql, values);
}

std::optional<std::int64_t> PostgresStore::QueryNumber(std::string_view sql, const StoreValues& values)
{
    Result result = Run(sql, values);
    if (PQntuples(result.get()) == 0 || PQgetisnull(result.get(), 0, 0))
        return std::nullopt;
    return std::stoll(PQgetvalue(result.get(), 0, 0));
}

void PostgresStore::ExecuteScript(const std::string& sql)
{
    // Several statements in one text are refused in pipeline mode: the rows sent before are drained.
    Drain();
    Run(sql, {});
}

bool PostgresStore::HasTable(std::string_view name)
{
    return QueryNumber("SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema() "
                       "AND table_name = $1",
                       {std::string(name)}) > 0;
}

bool PostgresStore::HasAnyTable()
{
    return QueryNumber("SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema()", {}) > 0;
}

// Loads take turns transaction by transaction, as in SQLite: two batches of several reports each
// could otherwise wait for each other's uncommitted reports, and the server would fail one.
void PostgresStore::BeginWriting()
{
    Run("BEGIN", {});
    Run("SELECT pg_advisory_xact_lock(727479)", {});
}

// Tables made at once by two sessions would clash; the lock ends with the transaction.
void PostgresStore::LockSchemaChanges()
{
    Run("SELECT pg_advisory_xact_lock(727478)", {});
}

void PostgresStore::Commit()
{
    // A transaction that a failed statement aborted answers COMMIT by rolling back, without an error:
    // its reports must not be called stored.
    const Result result = Run("COMMIT", {});
    if (std::string_view(PQcmdStatus(result.get())) != "COMMIT")
        Fail("a statement failed, the reports of its transaction were rolled back");
}

// A statement's parameter is sent whole, and the server answers an UPDATE that appends by rewriting
// the value: a long text goes to a table of the session by COPY instead, in pieces, and the row takes
// it from there in one statement. The server holds the text; the reader holds a piece. COPY cannot
// run in a pipeline: the statements sent before are waited for first.
void PostgresStore::WriteLongText(const std::string& table, const std::string& column, std::int64_t rowId,
                                  std::size_t length, const TextReading& read)
{
    Drain();
    Run("CREATE TEMPORARY TABLE IF NOT EXISTS long_text (value TEXT) ON COMMIT DELETE ROWS", {});
    CheckLengthReadAgain(length, CopyText(read));
    Run("UPDATE " + table + " SET " + column + " = (SELECT value FROM long_text) WHERE id = $1", {rowId});
    Run("TRUNCATE long_text", {});
}

std::size_t PostgresStore::CopyText(const TextReading& read)
{
    Result started(PQexec(connection_, "COPY long_text (value) FROM STDIN"));
    if (!started || PQresultStatus(started.get()) != PGRES_COPY_IN)
        Fail(ConnectionMessage(connection_));
    // Ends the copy on every way out: as failed when the text was not all sent, so that the
    // connection takes statements again (the report's savepoint is then rolled back).
    bool sent = false;
    const auto end = [&] {
        PQputCopyEnd(connection_, sent ? nullptr : "the text was not read to its end");
        std::string failure;
        while (Result result{PQgetResult(connection_)})
            if (Failed(result.get()) && failure.empty())
                failure = OneLine(PQresultErrorMessage(result.get()));
        return failure;
    };
    std::string escaped;
    std::size_t length = 0;
    const auto send = [&] {
        if (PQputCopyData(connection_, escaped.data(), static_cast<int>(escaped.size())) != 1)
            Fail(ConnectionMessage(connection_));
        escaped.clear();
    };
    try {
        read([&](std::string_view piece) {
            length += piece.size();
            AppendCopyEscaped(escaped, piece);
            if (escaped.size() >= textHeldWhole_)
                send();
        });
        escaped += '\n';
        send();
        sent = true;
    } catch (...) {
        end();
        throw;
    }
    if (const std::string failure = end(); !failure.empty())
        Fail(failure);
    return length;
}

void PostgresStore::Rollback() noexcept
{
    try {
        Drain();
    } catch (const ReaderFailure&) {
        // the statements' failure is the one on its way out
    }
    if (PQtransactionStatus(connection_) != PQTRANS_IDLE)
        PQclear(PQexec(connection_, "ROLLBACK"));
}
