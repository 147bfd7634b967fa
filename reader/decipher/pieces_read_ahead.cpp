/*
 * A reader thread, started by the constructor, pulls pieces from the source and copies each into a
 * string queued in ready_, waiting while depth_ pieces are queued. Next takes pieces off under the
 * same mutex and condition variable. On its next call, Next puts the string it last handed out
 * into spare_, so the reader reuses that buffer. An empty view or a throw from the source sets
 * ended_; Next then returns empty, or rethrows the failure once, after ready_ is drained. The
 * destructor sets stopping_ and joins.
 */
#include "reader/decipher/pieces_read_ahead.h"

#include <utility>

// reader_ is the last member declared, so it is built last and the thread starts only after the
// members Read uses exist.
PiecesReadAhead::PiecesReadAhead(Source source, std::size_t depth)
    : source_(std::move(source)), depth_(depth), reader_([this] { Read(); })
{
}

PiecesReadAhead::~PiecesReadAhead()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    reader_.join();
}

void PiecesReadAhead::Read()
{
    for (;;) {
        std::string piece;
        try {
            std::string_view next = source_();
            if (next.empty()) {
                std::lock_guard lock(mutex_);
                ended_ = true;
                changed_.notify_all();
                return;
            }
            {
                std::lock_guard lock(mutex_);
                if (!spare_.empty()) {
                    piece = std::move(spare_.front());
                    spare_.pop_front();
                }
            }
            // The copy is made outside the lock, so Next can take a queued piece while the reader
            // copies.
            piece.assign(next);
        } catch (...) {
            std::lock_guard lock(mutex_);
            failure_ = std::current_exception();
            ended_ = true;
            changed_.notify_all();
            return;
        }
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopping_ || ready_.size() < depth_; });
        // When stopping, the piece just read is dropped, never queued.
        if (stopping_)
            return;
        ready_.push_back(std::move(piece));
        changed_.notify_all();
    }
}

std::string_view PiecesReadAhead::Next()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !ready_.empty() || ended_; });
    // The caller may use the view Next handed out only until this call, so its buffer can now go
    // back to the reader.
    if (!current_.empty())
        spare_.push_back(std::move(current_));
    current_.clear();
    if (!ready_.empty()) {
        current_ = std::move(ready_.front());
        ready_.pop_front();
        changed_.notify_all();
        return current_;
    }
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
    return {};
}
