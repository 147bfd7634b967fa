#include "reader/store/row_batch.h"

namespace {

// Rows of long texts (a settings key's value may be a MiB) go in before a batch is full: a statement
// and its copies in the client never hold more than about this much.
constexpr std::size_t kMostPendingTextBytes = 4 << 20;

}  // namespace

RowBatch::RowBatch(StoreDatabase& database, std::string table, std::string columns, std::size_t columnCount)
    : database_(database),
      head_("INSERT INTO " + table + " (" + columns + ") VALUES "),
      columnCount_(columnCount),
      rowsPerStatement_(database.RowsPerStatement())
{
    fullInsert_ = InsertOf(rowsPerStatement_);
    pending_.reserve(rowsPerStatement_ * columnCount_);
}

std::string RowBatch::InsertOf(std::size_t rows) const
{
    std::string sql = head_;
    std::size_t parameter = 0;
    for (std::size_t row = 0; row < rows; ++row) {
        sql += row ? ", (" : "(";
        for (std::size_t column = 0; column < columnCount_; ++column)
            sql += (column ? ", $" : "$") + std::to_string(++parameter);
        sql += ")";
    }
    return sql;
}

void RowBatch::Add(StoreValues row)
{
    for (StoreValue& value : row) {
        if (const auto* text = std::get_if<std::string>(&value))
            pendingTextBytes_ += text->size();
        pending_.push_back(std::move(value));
    }
    if (pending_.size() == rowsPerStatement_ * columnCount_) {
        database_.Execute(fullInsert_, pending_);
        pending_.clear();
        pendingTextBytes_ = 0;
    } else if (pendingTextBytes_ >= kMostPendingTextBytes) {
        Finish();
    }
}

void RowBatch::Finish()
{
    // The rest a statement of its own size: at most one of each size is kept prepared.
    if (!pending_.empty())
        database_.Execute(InsertOf(pending_.size() / columnCount_), pending_);
    pending_.clear();
    pendingTextBytes_ = 0;
}
