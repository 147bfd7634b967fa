/*
 * Opens the SQLite or PostgreSQL store that a destination names, and keeps reports in it once each
 * by their SHA-256 identity, together with every place each was found. One connection and one set
 * of load facts, the start time in UTC and the reader's version, serve every write. Write opens
 * the batch's transaction on the first write after a commit and counts each write, so that
 * BatchFull can tell the caller when to Commit. Store puts each report's rows under its own
 * savepoint, so a failure takes back only that report.
 */
#include "reader/store/report_store.h"

#include <ctime>

#include "reader/base/reader_failure.h"
#include "reader/store/postgres_store.h"
#include "reader/store/sqlite_store.h"
#include "reader/store/store_schema.h"

namespace {

// The load's start time in UTC: the 20 characters of this format fit the 32-byte buffer.
std::string UtcNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

constexpr const char* kReportOfIdentity = "SELECT id FROM reports WHERE sha256 = $1";

}  // namespace

std::unique_ptr<StoreDatabase> OpenStoreDatabase(const std::string& destination)
{
    if (IsPostgresUri(destination))
        return std::make_unique<PostgresStore>(destination);
    return std::make_unique<SqliteStore>(destination);
}

ReportStore::ReportStore(std::unique_ptr<StoreDatabase> database)
    : database_(std::move(database)), load_{UtcNow(), DORVEX_VERSION}
{
    PrepareStoreSchema(*database_);
}

void ReportStore::RecordPlace(std::int64_t id, const ReportPlace& place)
{
    database_->Execute("INSERT INTO tickets (report_id, file, ticket, found_at) VALUES ($1, $2, $3, $4) "
                       "ON CONFLICT (report_id, file) DO NOTHING",
                       {id, StoreText(place.file), place.ticket ? StoreText(*place.ticket) : StoreValue{}, load_.time});
}

void ReportStore::Write()
{
    // The batch's transaction is opened lazily, so a run that finds every report already stored
    // and every place known never begins one.
    if (!batch_)
        batch_.emplace(*database_);
    // Counts the report or place just added; BatchFull compares this count with the engine's
    // ReportsPerCommit.
    ++inBatch_;
}

void ReportStore::Commit()
{
    if (batch_)
        batch_->Commit();
    // A committed transaction's destructor does nothing, so resetting here only drops the wrapper
    // ready for the next batch.
    batch_.reset();
    inBatch_ = 0;
}

std::optional<std::int64_t> ReportStore::StoredReport(const std::string& sha256)
{
    return database_->QueryNumber(kReportOfIdentity, {sha256});
}

void ReportStore::RecordPlaceOfStored(std::int64_t id, const ReportPlace& place)
{
    // A nightly run over a folder of stored reports writes only what is new, and a place already
    // recorded costs no write at all.
    const bool known =
        database_->QueryNumber("SELECT 1 FROM tickets WHERE report_id = $1 AND file = $2", {id, StoreText(place.file)})
            .has_value();
    if (!known) {
        Write();
        RecordPlace(id, place);
    }
}

bool ReportStore::Store(const std::string& sha256, const ReportPlace& place, const ParsedReport& report,
                        const std::vector<Finding>& findings)
{
    Write();
    // Nested inside the batch transaction that Write opened, so rolling back to it undoes this
    // report without touching the earlier reports in the batch.
    database_->Execute("SAVEPOINT report", {});
    try {
        std::optional<std::int64_t> id = WriteReportRows(*database_, sha256, report, findings, load_);
        const bool stored = id.has_value();
        // With no id from WriteReportRows, the report's row is found by its identity, so that only
        // the place is recorded and false is returned.
        if (!id)
            id = database_->QueryNumber(kReportOfIdentity, {sha256});
        RecordPlace(*id, place);
        database_->Execute("RELEASE SAVEPOINT report", {});
        return stored;
    } catch (const ReaderFailure&) {
        // What the report wrote goes; the reports before it in the batch stay for the caller to commit.
        try {
            database_->Execute("ROLLBACK TO SAVEPOINT report", {});
            database_->Execute("RELEASE SAVEPOINT report", {});
        } catch (const ReaderFailure&) {
            batch_.reset();  // the connection is gone: the whole batch is rolled back
            inBatch_ = 0;
        }
        // Rethrown whether or not the batch survived, so the caller still sees the report's
        // failure.
        throw;
    }
}
