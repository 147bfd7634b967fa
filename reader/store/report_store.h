#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "reader/findings/findings.h"
#include "reader/model/report_model.h"
#include "reader/store/report_rows.h"
#include "reader/store/store_database.h"

// Where a report was found: its path as given, and its ticket (the first folder below the folder
// given; none for a report given by itself or lying in the folder given).
struct ReportPlace {
    std::string file;
    std::optional<std::string> ticket;
};

// DEST as the command line gives it: a PostgreSQL connection URI, else a SQLite database file.
std::unique_ptr<StoreDatabase> OpenStoreDatabase(const std::string& destination);

// The reports of a support queue in a database, each once by its identity (the SHA-256 of its
// enciphered bytes), with every place it was found. Each report is stored in a transaction of its
// own savepoint, a batch of them committed at once (ReportsPerCommit): whatever stops a load leaves
// every report committed before whole and nothing of the others; the next load stores them.
class ReportStore {
public:
    // Makes the tables in a database that has none; refuses one of another schema.
    explicit ReportStore(std::unique_ptr<StoreDatabase> database);

    const std::string& Name() const { return database_->Name(); }

    // The stored report of this identity, when there is one.
    std::optional<std::int64_t> StoredReport(const std::string& sha256);
    // Records another place a stored report was found at; a place recorded before costs no write.
    void RecordPlaceOfStored(std::int64_t id, const ReportPlace& place);
    // Stores the report whole with its place. False: another load stored it meanwhile, and only the
    // place was recorded. A failure leaves nothing of this report; the batch before it stays open.
    bool Store(const std::string& sha256, const ReportPlace& place, const ParsedReport& report,
               const std::vector<Finding>& findings);

    // Whether the batch is full, to be committed before the next report.
    bool BatchFull() const { return inBatch_ >= database_->ReportsPerCommit(); }
    // Commits what was written since the last commit.
    void Commit();

private:
    void RecordPlace(std::int64_t id, const ReportPlace& place);
    void Write();  // opens the batch's transaction when none is open, and counts a write in it

    std::unique_ptr<StoreDatabase> database_;
    LoadFacts load_;
    std::optional<WritingTransaction> batch_;  // uncommitted at destruction: rolled back
    std::size_t inBatch_ = 0;
};
