#include "reader/program/report_arguments.h"

#include <algorithm>

#include "reader/base/reader_failure.h"
#include "reader/decipher/report_file.h"

namespace {

void AddFolder(const std::string& name, std::vector<ReportArgument>& reports)
{
    const std::filesystem::path folder = PathOf(name);
    std::vector<ReportArgument> found;
    std::error_code error;
    std::filesystem::recursive_directory_iterator entries(folder, error);
    for (; !error && entries != std::filesystem::recursive_directory_iterator(); entries.increment(error)) {
        std::error_code ignored;
        if (entries->is_directory(ignored))
            continue;  // a subfolder is read through the iterator; a link to a folder is not followed
        found.push_back({Utf8Of(entries->path()), entries->path().lexically_relative(folder)});
    }
    if (error)
        throw ReaderFailure{kReaderReportFile, "the folder \"" + name + "\" cannot be listed"};
    std::sort(found.begin(), found.end(),
              [](const ReportArgument& a, const ReportArgument& b) { return a.file < b.file; });
    reports.insert(reports.end(), found.begin(), found.end());
}

}  // namespace

std::vector<ReportArgument> ExpandReports(const std::vector<std::string>& arguments)
{
    std::vector<ReportArgument> reports;
    for (const std::string& name : arguments) {
        std::error_code error;
        if (std::filesystem::is_directory(PathOf(name), error))
            AddFolder(name, reports);
        else
            reports.push_back({name, PathOf(name).filename()});
    }
    if (reports.empty())
        throw ReaderFailure{kReaderUsage, "no report file given"};
    return reports;
}

std::vector<std::string> FilesOf(const std::vector<ReportArgument>& reports)
{
    std::vector<std::string> files;
    for (const ReportArgument& report : reports)
        files.push_back(report.file);
    return files;
}
