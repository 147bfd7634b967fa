#pragma once
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// dorvex-read: deciphers a saved report for support staff. Kept apart from main() so that tests
// run it with their own arguments, environment and streams. Texts (arguments, paths, environment
// values) are UTF-8.

// Exit statuses, one per kind of failure, so scripts can tell them apart.
enum ReaderExit : int {
    kReaderOk = 0,
    kReaderUsage = 1,        // bad arguments, unknown code page, a key on the command line
    kReaderReportFile = 2,   // the report file is missing or cannot be read
    kReaderNotAReport = 3,   // the deciphered text does not begin like a report, or the file is empty
    kReaderNoKey = 4,        // no key given, or the key file cannot be read
    kReaderBadKey = 5,       // the key is not a GUID of 36 upper-case hexadecimal characters (or its file is UTF-16)
    kReaderOutput = 6,       // the output file cannot be written
    kReaderFailure = 7,      // anything else (the cryptography library failed)
    kReaderCutShort = 8,     // the report does not end with CR LF: written, with a warning
};

// Gives an environment variable's value, or nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// args excludes the program name. defaultKeyFile is used when neither DORVEX_REPORT_KEY nor
// --key-file gives a key and the file exists (empty: no default). outputIsTerminal: standard output
// is a terminal (a progress line over many reports is shown only when it is not).
int RunReader(const std::vector<std::string>& args, const EnvironmentLookup& environment,
              const std::string& defaultKeyFile, std::ostream& out, std::ostream& err,
              bool outputIsTerminal = false);
