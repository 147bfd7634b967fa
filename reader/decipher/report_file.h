#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "reader/base/exit_status.h"
#include "reader/base/reader_failure.h"
#include "reader/decipher/report_text_stream.h"

// A path from a UTF-8 text (arguments and names are UTF-8 on both platforms), and back.
std::filesystem::path PathOf(const std::string& utf8);
std::string Utf8Of(const std::filesystem::path& path);

// Opens a report file for reading. Throws ReaderFailure for a missing, unreadable or empty file, a
// folder, or anything else that is not a regular file (a FIFO, a device), which is not opened.
std::ifstream OpenReport(const std::string& name);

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
