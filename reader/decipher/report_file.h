#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "reader/base/exit_status.h"
#include "reader/base/opened_file.h"
#include "reader/base/reader_failure.h"
#include "reader/decipher/report_text_stream.h"

// A path from a UTF-8 text (arguments and names are UTF-8 on both platforms), and back.
std::filesystem::path PathOf(const std::string& utf8);
std::string Utf8Of(const std::filesystem::path& path);

// A report file opened once for the whole run: every later reading of it (the parse, evidence,
// settings texts, the page's text, the comparison's read-back) goes through this one handle, so a
// file replaced by its name during the run can neither mix two reports in one output nor turn into
// a FIFO that never ends. Copies share the handle.
class ReportFile {
public:
    // Opens the report. Throws ReaderFailure for a missing, unreadable or empty file, a folder, or
    // anything else that is not a regular file (a FIFO, a device), told from the opened handle. The
    // file joins the files the run reads (files_read), which no output may replace.
    explicit ReportFile(std::string name);

    const std::string& name() const { return name_; }
    std::uint64_t size() const { return file_->size(); }
    // A reading of the cipher bytes from the start.
    std::unique_ptr<std::istream> Reading() const { return std::make_unique<OpenedFileStream>(file_); }

private:
    std::string name_;
    std::shared_ptr<const OpenedFile> file_;
};

// Runs a step that reads the report file, turning a read failure into the reader's failure.
template <typename Step>
auto ReadingReport(const std::string& name, Step step)
{
    try {
        return step();
    } catch (const ReportReadError&) {
        throw ReaderFailure{kReaderReportFile, "the report file \"" + name + "\" cannot be read"};
    }
}
