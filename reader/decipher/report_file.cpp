#include "reader/decipher/report_file.h"

std::filesystem::path PathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const std::filesystem::path& path)
{
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::ifstream OpenReport(const std::string& name)
{
    std::error_code error;
    std::filesystem::path path = PathOf(name);
    if (!std::filesystem::exists(path, error))
        throw ReaderFailure{kReaderReportFile, "the report file \"" + name + "\" does not exist"};
    if (std::filesystem::is_directory(path, error))
        throw ReaderFailure{kReaderReportFile, "\"" + name + "\" is a folder, not a report file"};
    // Not even opened: opening a FIFO waits for a writer, a device may never end.
    if (!std::filesystem::is_regular_file(path, error))
        throw ReaderFailure{kReaderReportFile,
                            "\"" + name + "\" is not a regular file (a pipe or a device), not a report file"};
    std::ifstream file(path, std::ios::binary);
    std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!file || error)
        throw ReaderFailure{kReaderReportFile, "the report file \"" + name + "\" cannot be read"};
    // Said as it is: deciphered, an empty file would only look like a wrong key.
    if (size == 0)
        throw ReaderFailure{kReaderNotAReport, "the report file \"" + name + "\" is empty"};
    return file;
}
