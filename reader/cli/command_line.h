#pragma once
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

// Everything the command line can say. A new option is a member here and one line in
// DefineOptions.
struct ReaderOptions {
    std::vector<std::string> reports;
    std::optional<std::string> keyFile;
    std::optional<std::string> output;
    // Given: the code page of every report read. Not given: text is read as 1252, and the modes
    // that take a report apart tell each report's code page from its language line.
    std::optional<unsigned> codePage;
    bool raw = false;
    bool force = false;
    bool help = false;
    bool version = false;  // the Dorvex release this reader came with
    bool findings = false;
    bool json = false;
    bool html = false;
    std::vector<std::string> compare;  // OLD NEW
    // Accepted only to be refused with a helpful message; never used.
    std::optional<std::string> keyOnCommandLine;
};

// Declares every option of dorvex-read on app, bound to the members of options.
void DefineOptions(CLI::App& app, ReaderOptions& options);

// Parses args (without the program name). Throws ReaderFailure (kReaderUsage) for a bad command
// line; the checks that concern how options combine are the caller's.
ReaderOptions ParseCommandLine(const std::vector<std::string>& args);

// The text --help shows.
std::string CommandLineHelp();
