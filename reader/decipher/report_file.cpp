#include "reader/decipher/report_file.h"

#include "reader/base/files_read.h"

std::filesystem::path PathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const std::filesystem::path& path)
{
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

ReportFile::ReportFile(std::string name) : name_(std::move(name))
{
    try {
        file_ = std::make_shared<const OpenedFile>(PathOf(name_));
    } catch (const OpenedFile::OpenFailure& failure) {
        throw ReaderFailure{kReaderReportFile, "the report file \"" + name_ + "\" " +
                                                   (failure.failure == OpenedFile::Failure::kMissing
                                                        ? "does not exist"
                                                        : "cannot be read")};
    }
    // Even an empty one: -o must not replace what was given as a report.
    files_read::Add(file_->identity(), "the report \"" + name_ + "\"");
    if (file_->kind() == OpenedFile::Kind::kFolder)
        throw ReaderFailure{kReaderReportFile, "\"" + name_ + "\" is a folder, not a report file"};
    // Opened without waiting, and never read: a FIFO would wait for a writer, a device may never end.
    if (file_->kind() != OpenedFile::Kind::kRegular)
        throw ReaderFailure{kReaderReportFile,
                            "\"" + name_ + "\" is not a regular file (a pipe or a device), not a report file"};
    // Said as it is: deciphered, an empty file would only look like a wrong key.
    if (file_->size() == 0)
        throw ReaderFailure{kReaderNotAReport, "the report file \"" + name_ + "\" is empty"};
}
