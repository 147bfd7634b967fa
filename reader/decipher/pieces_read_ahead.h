#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

// Hands on the pieces that a source gives (deciphered report text, an empty view at the end), got
// ahead on a thread of their own, so that deciphering the next pieces overlaps with the work done on
// this one. At most `depth` pieces wait, so memory stays bounded whatever the report's size. What the
// source throws is thrown again by Next, where the piece would have come.
class PiecesReadAhead {
public:
    using Source = std::function<std::string_view()>;

    explicit PiecesReadAhead(Source source, std::size_t depth = 4);
    // Stops the reading thread (after the piece it is getting) and waits for it.
    ~PiecesReadAhead();
    PiecesReadAhead(const PiecesReadAhead&) = delete;
    PiecesReadAhead& operator=(const PiecesReadAhead&) = delete;

    // The next piece, empty at the end; it lasts until the next call.
    std::string_view Next();

private:
    void Read();

    Source source_;
    const std::size_t depth_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> ready_;
    std::deque<std::string> spare_;  // pieces handed on, their buffers reused
    std::string current_;
    bool ended_ = false;    // the source gave its last piece, or failed
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread reader_;
};

// Reports below this size are read on the caller's thread: starting a thread costs more than
// overlapping their deciphering saves.
inline constexpr std::size_t kReadAheadFromBytes = 4 * 1024 * 1024;
