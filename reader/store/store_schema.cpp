/*
 * Makes the store's tables in an empty database, or checks the schema version of one that already
 * has tables and refuses a different one with a StoreFailure, leaving it unchanged. The empty case
 * runs the engine's schema script inside a writing transaction under a schema lock, and looks for
 * tables again once the lock is held, since another load may have made them in the meantime.
 */
#include "reader/store/store_schema.h"

#include <string>

#include "reader/store/store_failure.h"
#include "reader/store/store_schema_text.h"

namespace {

void RefuseOtherSchema(StoreDatabase& database)
{
    if (!database.HasTable("schema_version"))
        throw StoreFailure(database.Name(), "it holds tables but no schema_version table: it is not a store of "
                                            "dorvex-read (left as it is)");
    std::optional<std::int64_t> version = database.QueryNumber("SELECT max(version) FROM schema_version");
    // No row or a NULL maximum leaves the optional empty; an empty optional never equals the
    // version, and the message then says unknown.
    if (version != kStoreSchemaVersion)
        throw StoreFailure(database.Name(), "its schema version is " + (version ? std::to_string(*version) : "unknown") +
                                                ", this reader stores schema version " +
                                                std::to_string(kStoreSchemaVersion) + " (left as it is)");
}

}  // namespace

void PrepareStoreSchema(StoreDatabase& database)
{
    if (database.HasAnyTable()) {
        RefuseOtherSchema(database);
        return;
    }
    WritingTransaction transaction(database);
    database.LockSchemaChanges();
    // Another load may have made the tables while this one waited for the transaction.
    if (database.HasAnyTable()) {
        RefuseOtherSchema(database);
        return;
    }
    database.ExecuteScript(StoreSchemaText(database.Engine()));
    transaction.Commit();
}
