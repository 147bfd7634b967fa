#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "reader/store/store_database.h"

// A text column of one row filled line by line, lines joined by CR LF: the text gathers up to a
// bound and is then appended to the row, so that a text as large as the report is never held.
class LongTextColumn {
public:
    // appendSql: UPDATE ... SET column = column || $1 WHERE <the row's key> = $2.
    LongTextColumn(StoreDatabase& database, std::string appendSql, std::int64_t rowKey)
        : database_(database), appendSql_(std::move(appendSql)), rowKey_(rowKey)
    {
    }
    void Line(std::string_view line);
    // Writes what is left; the row's column must hold '' (not NULL) before the first append.
    void Finish();

private:
    StoreDatabase& database_;
    std::string appendSql_;
    std::int64_t rowKey_;
    std::string pending_;
    bool first_ = true;
};
