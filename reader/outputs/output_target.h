#pragma once
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

// Where the reader writes: standard output, or the file of -o. A file is written beside its name
// and put in place only when everything was written, so a report that fails half-way (a read
// error, a full disk) leaves neither a partial file nor a damaged earlier one. A name that is not
// a regular file (a terminal, a pipe) is written directly.
class OutputTarget {
public:
    OutputTarget(const std::optional<std::string>& file, std::ostream& out);
    ~OutputTarget();
    OutputTarget(const OutputTarget&) = delete;
    OutputTarget& operator=(const OutputTarget&) = delete;

    std::ostream& stream() { return *out_; }
    // What the messages call the output: "standard output" or "the output file "…"".
    const std::string& name() const { return name_; }
    // Flushes and puts the file in place; throws ReaderFailure (kReaderOutput) when it cannot.
    void Close();

private:
    std::ostream* out_;
    std::ofstream file_;
    std::string name_ = "standard output";
    std::filesystem::path target_;
    std::filesystem::path partial_;  // empty when written directly
};
