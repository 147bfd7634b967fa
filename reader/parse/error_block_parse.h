#pragma once
#include <cstddef>
#include <string_view>

#include "reader/model/report_model.h"

// The error block of a failed run: "Unknown error:", "-Step = " and the step, "-Error = " and the
// message, then two empty lines before the first stage's heading. The message may hold any line,
// empty ones, a step line and headings too: it runs on to the block's end.
class ErrorBlockParser {
public:
    ErrorBlockParser(RunError& error, NumberRuns& unrecognised);

    // A line after "Unknown error:" that does not end the block (MayEnd, End).
    void Line(const ReportLineView& line);
    // Whether the block may end before a heading here: the message, if there is one, is followed by
    // the block's empty lines.
    bool MayEnd() const;
    // The first stage's heading followed: empty lines beyond the block's own end the message.
    void End();
    // The last line of a report that ends inside the block: the message as far as it goes, never the
    // step, the start of a line end or of the first heading.
    void UnendedLine(std::size_t number, std::string_view text);

private:
    bool MessageLine(const ReportLineView& line);
    void HoldEmptyLines(std::size_t count);

    RunError& error_;
    NumberRuns& unrecognised_;
    std::size_t emptyLines_ = 0;  // empty lines after the message's last line of text
};
