#pragma once
#include <cstddef>
#include <string>

#include "reader/store/store_database.h"

// Rows of one table inserted many to a statement: a report's scan has hundreds of rows, and a
// statement a row costs PostgreSQL a round trip each. Rows go in as they are added, a batch at a
// time (sooner when their texts are long); Finish inserts the rest. A batch lives inside the report's transaction.
class RowBatch {
public:
    // table and columns as in INSERT INTO table (columns).
    RowBatch(StoreDatabase& database, std::string table, std::string columns, std::size_t columnCount);
    void Add(StoreValues row);
    void Finish();

private:
    std::string InsertOf(std::size_t rows) const;

    StoreDatabase& database_;
    std::string head_;
    std::size_t columnCount_;
    std::size_t rowsPerStatement_;
    StoreValues pending_;
    std::size_t pendingTextBytes_ = 0;
    std::string fullInsert_;
};
