#include "reader/store/long_text.h"

namespace {

// Most texts are far smaller and go in with one statement.
constexpr std::size_t kPendingBytes = 1 << 20;

}  // namespace

void LongTextColumn::Line(std::string_view line)
{
    if (!first_)
        pending_ += "\r\n";
    first_ = false;
    pending_ += line;
    if (pending_.size() >= kPendingBytes) {
        database_.Execute(appendSql_, {StoreText(pending_), rowKey_});
        pending_.clear();
    }
}

void LongTextColumn::Finish()
{
    // A character split between two appends would become two U+FFFD: lines are never split.
    if (!pending_.empty())
        database_.Execute(appendSql_, {StoreText(pending_), rowKey_});
    pending_.clear();
}
