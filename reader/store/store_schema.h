#pragma once
#include "reader/store/store_database.h"

// The version of the store's tables (docs/store-sqlite.sql, docs/store-postgresql.sql): raised
// whenever a table or column changes meaning, is renamed or removed.
inline constexpr int kStoreSchemaVersion = 1;

// Makes the tables in a database that has none (in one transaction: two loads starting at once make
// them once). A database of another schema version, or tables that are not a store's, are refused
// with a message naming both versions, and nothing in them is changed.
void PrepareStoreSchema(StoreDatabase& database);
