#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "reader/compare/compare.h"
#include "reader/findings/findings.h"
#include "reader/codepage/code_page.h"
#include "reader/model/report_model.h"

// Gives the whole report text (UTF-8) to write, in pieces, so that a format can show it (the page
// ends with it) without the text being held next to the parsed report: as the reader's text mode
// shows it, controls as escapes and lone line ends escaped, CR LF kept; each character in the form
// the format asks for (the page: its entities made too), made while the text is converted.
using ReportTextSource = std::function<void(CharacterForm form, const std::function<void(std::string_view)>& write)>;

// One way of writing reports that are taken apart, chosen by its option on the command line. Each
// format is defined in a file of its own (findings_format.cpp, json_format.cpp, html_format.cpp)
// and has one entry in the table of formats (cli/output_formats.cpp).
struct OutputFormat {
    const char* option;  // the flag that chooses it: "--json"
    const char* help;    // that flag's line in --help

    // One report: its file as given, what was read from it, and its whole text for a format that
    // shows it.
    void (*writeReport)(std::ostream& out, const std::string& file, const ParsedReport& report,
                        const std::vector<Finding>& findings, const ReportTextSource& text);
    // A file that could not be read or deciphered: its status ("unreadable", "not-a-report") and
    // why. Null for a format with a file per report: such a report gets no file, only a message.
    void (*writeUnread)(std::ostream& out, const std::string& file, std::string_view status,
                        const std::string& reason);
    // Written after each report when there are several.
    const char* betweenReports;
    // Not null: each report is written to a file of its own, named after the report with this
    // ending, in the folder that -o names (one report: to -o FILE or standard output).
    const char* fileEnding;
    // What changed between two reports (--compare). Null: the format is not offered there.
    void (*writeChanges)(std::ostream& out, const ComparedReport& oldReport, const ComparedReport& newReport,
                         const Comparison& comparison);
};
