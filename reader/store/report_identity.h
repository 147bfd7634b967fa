#pragma once
#include <string>

// A report's identity: the SHA-256 of its file's bytes as they are (enciphered), in lower-case
// hexadecimal. Two copies of a report under any names are one report. Throws ReaderFailure
// (kReaderReportFile) for a file that cannot be read, as opening a report does.
std::string ReportIdentity(const std::string& file);
