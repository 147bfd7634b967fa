#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "reader/cli/command_line.h"

// One report to read in the modes over many reports.
struct ReportArgument {
    std::string file;               // its path, as given or found in a folder given (UTF-8)
    std::filesystem::path belowGiven;  // its path below the folder given, or its name when given itself
};

// The report files that arguments stand for, and the subfolders whose reports could not be found.
struct ExpandedReports {
    std::vector<ReportArgument> reports;
    std::vector<std::string> unlisted;  // subfolders that could not be listed (UTF-8 paths), in order
};

// What arguments stand for: a file for itself, a folder (a ticket queue) for every file in it and
// in its subfolders, in name order. Links to folders are not followed; anything that is not a
// regular file is kept, to be refused when opened. A file in a folder whose name ends with one of
// pageEndings (".html") is a page an earlier run wrote there, not a report. A
// subfolder that cannot be listed is skipped and named in unlisted, so one locked ticket does not
// hide the others. Throws ReaderFailure when a folder given cannot be listed or nothing is left.
ExpandedReports ExpandReports(const std::vector<std::string>& arguments,
                              const std::vector<std::string>& pageEndings);

// The reports that the options' arguments stand for; a subfolder that could not be listed is named
// on err, and counts as unreadable in statuses.
std::vector<ReportArgument> ReportsOf(const ReaderOptions& options, std::ostream& err, std::vector<int>& statuses);

// The files alone.
std::vector<std::string> FilesOf(const std::vector<ReportArgument>& reports);
