/*
 * Bytes gather in partial_ across Feed calls. An LF ends a line only when a CR comes just before
 * it; otherwise the LF stays in partial_ and gathering goes on.
 */
#include "reader/decipher/report_line_splitter.h"

void ReportLineSplitter::Feed(std::string_view bytes)
{
    for (;;) {
        std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos) {
            partial_.append(bytes);
            return;
        }
        partial_.append(bytes.substr(0, end + 1));
        bytes.remove_prefix(end + 1);
        if (partial_.size() >= 2 && partial_[partial_.size() - 2] == '\r') {
            partial_.resize(partial_.size() - 2);
            sink_(partial_);
            partial_.clear();
        }
    }
}
