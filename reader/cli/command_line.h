#pragma once
#include <optional>
#include <string>
#include <vector>

#include "reader/outputs/output_format.h"

// Everything the command line can say. A new option is a member here and one line in
// DefineOptions (command_line.cpp); a new output format is an entry in the table of formats.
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
    // Chosen by --findings, --json or --html: how reports are taken apart. None: the report's text
    // is printed, or with --compare what changed as text.
    const OutputFormat* format = nullptr;
    bool compare = false;  // the two reports are the first and second REPORT: OLD NEW
    // Support's rules files (--rules, each once per option), applied with DORVEX_RULES's in the
    // modes that take reports apart.
    std::vector<std::string> rules;
    bool checkRules = false;  // the REPORT arguments are rules files to check, no report is read
    // --store DEST: the reports are stored in a database (a SQLite file or a PostgreSQL URI); not in
    // the Windows reader.
    std::optional<std::string> store;
    bool quiet = false;  // -q: no line a report on standard error
    // Accepted only to be refused with a helpful message; never used.
    std::optional<std::string> keyOnCommandLine;
};

// Parses args (without the program name), options in any order, and chooses the output format.
// Throws ReaderFailure (kReaderUsage) for a bad command line or options that do not go together;
// whether the reports given are enough for the mode is the caller's to check.
ReaderOptions ParseCommandLine(const std::vector<std::string>& args);

// The text --help shows.
std::string CommandLineHelp();
