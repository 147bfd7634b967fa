/*
 * Next counts a report and, when shown, rewrites the count in place after a carriage return; Say
 * first ends that open line so its message stands alone.
 */
#include "reader/program/progress_line.h"

#include "reader/base/reader_message.h"

void ProgressLine::Next()
{
    ++done_;
    if (!shown_)
        return;
    err_ << "\rdorvex-read: " << done_ << " of " << total_ << " reports" << std::flush;
    lineOpen_ = true;
}

void ProgressLine::Say(const std::string& message)
{
    EndLine();
    WriteReaderMessage(err_, message);
}

void ProgressLine::EndLine()
{
    if (lineOpen_)
        err_ << "\n";
    lineOpen_ = false;
}
