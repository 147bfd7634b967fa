/*
 * WriteBehindStream attaches a Buffer whose put area is one piece. Overflow or sync hands the
 * filled piece to full_ under mutex_, and a thread started on the first handed piece writes full_
 * to sink in order. Written pieces come back through spare_ for reuse. changed_ wakes either side
 * whenever the queues or the flags change.
 */
#include "reader/outputs/write_behind.h"

#include <utility>

WriteBehindStream::WriteBehindStream(std::ostream& sink, std::size_t pieceBytes, std::size_t depth)
    : std::ostream(nullptr), buffer_(sink, pieceBytes, depth)
{
    // The ostream base is built before buffer_ exists, so the buffer is attached only here.
    rdbuf(&buffer_);
}

WriteBehindStream::~WriteBehindStream() = default;

bool WriteBehindStream::Finish()
{
    // good() also catches a failure the stream itself recorded, such as an eof returned by
    // overflow.
    return buffer_.Drain() && good();
}

WriteBehindStream::Buffer::Buffer(std::ostream& sink, std::size_t pieceBytes, std::size_t depth)
    : sink_(sink), pieceBytes_(pieceBytes), depth_(depth), piece_(NewPiece())
{
    setp(piece_.bytes.get(), piece_.bytes.get() + pieceBytes_);
}

WriteBehindStream::Buffer::Piece WriteBehindStream::Buffer::NewPiece()
{
    return {std::make_unique_for_overwrite<char[]>(pieceBytes_), 0};
}

WriteBehindStream::Buffer::~Buffer()
{
    // Drain hands on the piece still being filled. Stop on its own lets the thread finish only the
    // pieces already queued.
    Drain();
    Stop();
}

// The filled part of the piece goes to the writing thread (started with the first piece), and an
// empty piece takes its place.
bool WriteBehindStream::Buffer::HandOn()
{
    const std::size_t used = static_cast<std::size_t>(pptr() - pbase());
    if (used == 0 || failed_)
        return !failed_;
    piece_.size = used;
    Piece next;
    {
        std::unique_lock lock(mutex_);
        if (!writer_.joinable())
            writer_ = std::thread([this] { Write(); });
        // This waits while depth_ pieces are queued, which bounds memory. Once failed_ is set, the
        // piece is dropped instead of queued.
        changed_.wait(lock, [this] { return full_.size() < depth_ || failed_; });
        if (!failed_)
            full_.push_back(std::move(piece_));
        if (!spare_.empty()) {
            next = std::move(spare_.front());
            spare_.pop_front();
        }
    }
    changed_.notify_all();
    // A spare piece is reused as it stands, and its old bytes are overwritten.
    piece_ = next.bytes ? std::move(next) : NewPiece();
    setp(piece_.bytes.get(), piece_.bytes.get() + pieceBytes_);
    return !failed_;
}

void WriteBehindStream::Buffer::Write()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !full_.empty(); });
        // Being woken with nothing queued can only mean stopping_, so the thread ends.
        if (full_.empty())
            return;
        Piece piece = std::move(full_.front());
        full_.pop_front();
        writing_ = true;
        lock.unlock();
        // The lock is released during the write so that HandOn can queue the next piece meanwhile.
        // Once failed_ is set, pieces are skipped but still recycled.
        const bool written = !failed_ && sink_.write(piece.bytes.get(), static_cast<std::streamsize>(piece.size));
        lock.lock();
        writing_ = false;
        if (!written)
            failed_ = true;
        spare_.push_back(std::move(piece));
        changed_.notify_all();
    }
}

void WriteBehindStream::Buffer::Stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (writer_.joinable())
        writer_.join();
}

// Everything handed on is written, then sink flushed.
bool WriteBehindStream::Buffer::Drain()
{
    HandOn();
    {
        std::unique_lock lock(mutex_);
        // This waits until nothing is queued and the thread holds no piece. With no thread
        // started, nothing was ever queued.
        changed_.wait(lock, [this] { return (full_.empty() && !writing_) || !writer_.joinable(); });
    }
    if (!failed_ && !sink_.flush())
        failed_ = true;
    return !failed_;
}

WriteBehindStream::Buffer::int_type WriteBehindStream::Buffer::overflow(int_type c)
{
    if (!HandOn())
        return traits_type::eof();
    // With a fresh piece in place, the overflowing character becomes its first byte.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int WriteBehindStream::Buffer::sync()
{
    return Drain() ? 0 : -1;
}
