#pragma once
#include <filesystem>
#include <string>
#include <vector>

// One report to read in the modes over many reports.
struct ReportArgument {
    std::string file;               // its path, as given or found in a folder given (UTF-8)
    std::filesystem::path belowGiven;  // its path below the folder given, or its name when given itself
};

// The report files that arguments stand for: a file for itself, a folder (a ticket queue) for every
// file in it and in its subfolders, in name order. Links to folders are not followed; anything
// that is not a regular file is kept, to be refused by name when read. Throws ReaderFailure when a
// folder cannot be listed or nothing is left.
std::vector<ReportArgument> ExpandReports(const std::vector<std::string>& arguments);

// The files alone.
std::vector<std::string> FilesOf(const std::vector<ReportArgument>& reports);
