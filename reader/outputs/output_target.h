#pragma once
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

// Where the reader writes: standard output, or the file of -o. A file is written beside its name
// and put in place only when everything was written, so a report that fails half-way (a read
// error, a full disk) leaves neither a partial file nor a damaged earlier one. A name that is not
// a regular file (a terminal, a pipe) is written directly. The temporary file is made exclusively
// under a fresh name (NAME.<random>.part, or dorvex-read-<random>.part when NAME is too long for
// that), readable by its owner alone until it is complete; nothing already there under any name
// is ever opened. It is removed on every failure and on an interrupt. A file replaced keeps its
// permission bits; a link is written through.
//
// No output replaces a file the run reads (files_read): the target is compared with them by
// identity when the output is opened and again just before it is put in place, so a report read
// in between is covered as well.
class OutputTarget {
public:
    // Where the temporary file's names come from: random numbers unless a test gives its own.
    using NameNumbers = std::function<unsigned()>;

    // Throws ReaderFailure: kReaderUsage when file is one the run reads, kReaderOutput when it
    // cannot be written.
    OutputTarget(const std::optional<std::string>& file, std::ostream& out, NameNumbers numbers = {});
    ~OutputTarget();
    OutputTarget(const OutputTarget&) = delete;
    OutputTarget& operator=(const OutputTarget&) = delete;

    std::ostream& stream() { return *out_; }
    // What the messages call the output: "standard output" or "the output file "…"".
    const std::string& name() const { return name_; }
    // Flushes and puts the file in place; throws ReaderFailure (kReaderOutput) when it cannot,
    // kReaderUsage when the target has turned out to be a file the run read.
    void Close();

private:
    void RefuseFileRead() const;
    void CreateTemporary(const NameNumbers& numbers);

    std::ostream* out_;
    std::unique_ptr<std::filebuf> buffer_;
    std::ostream file_{nullptr};
    std::string name_ = "standard output";
    std::filesystem::path target_;
    std::filesystem::path partial_;  // empty when written directly
};
