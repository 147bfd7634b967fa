#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <thread>

// An output stream whose text goes to sink on a thread of its own, in pieces of pieceBytes: a
// format that makes hundreds of megabytes (the JSON of a large scan) makes its next piece while the
// last one is written. At most `depth` pieces wait, so memory stays bounded whatever the output's
// size; the thread starts with the first full piece, so a short output is written as before.
//
// Only the writing thread touches sink until Finish or the destructor: flush (or Finish) writes
// everything handed so far and flushes sink. A write that fails stops the writing: this stream goes
// bad and what follows is dropped; sink keeps its own failure state for its owner to see.
class WriteBehindStream : public std::ostream {
public:
    explicit WriteBehindStream(std::ostream& sink, std::size_t pieceBytes = 256 * 1024, std::size_t depth = 4);
    // Writes what is left and waits for it.
    ~WriteBehindStream() override;
    WriteBehindStream(const WriteBehindStream&) = delete;
    WriteBehindStream& operator=(const WriteBehindStream&) = delete;

    // Writes what is left, waits for it and flushes sink; false when any of it failed.
    bool Finish();

private:
    class Buffer : public std::streambuf {
    public:
        Buffer(std::ostream& sink, std::size_t pieceBytes, std::size_t depth);
        ~Buffer() override;
        bool Drain();

    protected:
        int_type overflow(int_type c) override;
        int sync() override;

    private:
        bool HandOn();
        void Write();
        void Stop();

        struct Piece {
            std::unique_ptr<char[]> bytes;
            std::size_t size = 0;
        };
        Piece NewPiece();

        std::ostream& sink_;
        const std::size_t pieceBytes_;
        const std::size_t depth_;
        Piece piece_;  // being filled
        std::mutex mutex_;
        std::condition_variable changed_;
        std::deque<Piece> full_;   // waiting to be written, in order
        std::deque<Piece> spare_;  // written, their room reused
        bool writing_ = false;           // the thread holds a piece
        bool stopping_ = false;
        std::atomic<bool> failed_ = false;
        std::thread writer_;
    };

    Buffer buffer_;
};
