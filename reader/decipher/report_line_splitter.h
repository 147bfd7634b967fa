#pragma once
#include <functional>
#include <string>
#include <string_view>

// Cuts a report's deciphered bytes, fed in pieces of any size, into its lines. Only CR LF ends a
// report line: a lone CR or LF (a settings file's own line ends) stays inside its line, so line
// numbers are those of the text as the plain mode prints it.
class ReportLineSplitter {
public:
    using LineSink = std::function<void(std::string_view line)>;  // the line without its CR LF

    explicit ReportLineSplitter(LineSink sink) : sink_(std::move(sink)) {}

    void Feed(std::string_view bytes);
    // The bytes after the last CR LF: a line the report ends inside (empty when it ends with CR LF).
    const std::string& Unended() const { return partial_; }

private:
    LineSink sink_;
    std::string partial_;
};
