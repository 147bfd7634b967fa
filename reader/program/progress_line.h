#pragma once
#include <cstddef>
#include <ostream>
#include <string>

// From this many reports on, a progress line tells that the reader is still at work.
constexpr std::size_t kManyReports = 5;

// "dorvex-read: 3 of 40 reports" on standard error, rewritten in place as each report is done,
// so a long run over a queue shows it is still at work. A message in between starts on a line of
// its own: the progress line is ended first, and the next count starts a new one.
class ProgressLine {
public:
    ProgressLine(std::ostream& err, std::size_t total, bool shown) : err_(err), total_(total), shown_(shown) {}
    ~ProgressLine() { EndLine(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Next();
    // Writes one of the reader's messages (WriteReaderMessage) on a line of its own.
    void Say(const std::string& message);

private:
    void EndLine();

    std::ostream& err_;
    std::size_t total_;
    bool shown_;
    std::size_t done_ = 0;
    bool lineOpen_ = false;
};
