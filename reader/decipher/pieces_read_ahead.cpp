#include "reader/decipher/pieces_read_ahead.h"

#include <utility>

PiecesReadAhead::PiecesReadAhead(Source source, std::size_t depth, std::size_t gatherBytes)
    : source_(std::move(source)), depth_(depth), gatherBytes_(gatherBytes), reader_([this] { Read(); })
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
        {
            std::lock_guard lock(mutex_);
            if (!spare_.empty()) {
                piece = std::move(spare_.front());
                spare_.pop_front();
            }
        }
        piece.clear();
        bool end = false;
        std::exception_ptr failure;
        try {
            while (piece.empty() || piece.size() < gatherBytes_) {
                std::string_view next = source_();
                if (next.empty()) {
                    end = true;
                    break;
                }
                piece.append(next);
            }
        } catch (...) {
            failure = std::current_exception();
            end = true;
        }
        std::unique_lock lock(mutex_);
        if (!piece.empty()) {
            changed_.wait(lock, [this] { return stopping_ || ready_.size() < depth_; });
            if (stopping_)
                return;
            ready_.push_back(std::move(piece));
        }
        if (end) {
            failure_ = failure;
            ended_ = true;
        }
        changed_.notify_all();
        if (end)
            return;
    }
}

std::string_view PiecesReadAhead::Next()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !ready_.empty() || ended_; });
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
