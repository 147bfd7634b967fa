/*
 * Turns the report arguments into a list of report files. A plain argument stands for itself, and
 * a folder is walked with its subfolders by AddFolder, which skips pages whose names end with an
 * output format's file ending. ReportsOf gathers those endings from OutputFormats and calls
 * ExpandReports, then writes a message on err and records a kReaderReportFile status for each
 * subfolder that could not be listed.
 */
#include "reader/program/report_arguments.h"

#include <algorithm>

#include "reader/base/ascii_text.h"
#include "reader/base/exit_status.h"
#include "reader/base/reader_failure.h"
#include "reader/base/reader_message.h"
#include "reader/cli/output_formats.h"
#include "reader/decipher/report_file.h"

namespace {

bool IsPage(const std::filesystem::path& file, const std::vector<std::string>& pageEndings)
{
    // Both sides are upper-cased, so the match ignores ASCII case: "out.HTML" matches the ending
    // ".html" because both become ".HTML".
    const std::string name = AsciiUpper(Utf8Of(file.filename()));
    return std::any_of(pageEndings.begin(), pageEndings.end(),
                       [&](const std::string& ending) { return name.ends_with(AsciiUpper(ending)); });
}

// The files of one folder and its subfolders, one folder listed at a time so that a failure names
// the one folder and leaves the others to be read.
void AddFolder(const std::string& name, const std::vector<std::string>& pageEndings, ExpandedReports& expanded)
{
    const std::filesystem::path given = PathOf(name);
    std::vector<ReportArgument> found;
    // Folders still to list are kept on a stack rather than walked by recursion; the order they
    // are listed in does not matter because found is sorted afterwards.
    std::vector<std::filesystem::path> waiting{given};
    while (!waiting.empty()) {
        const std::filesystem::path folder = waiting.back();
        waiting.pop_back();
        std::error_code error;
        std::filesystem::directory_iterator entries(folder, error);
        for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
            std::error_code ignored;
            // symlink_status looks at the entry itself, so a link to a folder is not taken as a
            // folder here and is not pushed.
            const auto status = entries->symlink_status(ignored);
            if (std::filesystem::is_directory(status))
                waiting.push_back(entries->path());
            else if (std::filesystem::is_symlink(status) && entries->is_directory(ignored))
                continue;  // a link to a folder is not followed
            else if (!IsPage(entries->path(), pageEndings))
                found.push_back({Utf8Of(entries->path()), entries->path().lexically_relative(given)});
        }
        // A listing that fails partway keeps the entries already found in that folder, its
        // subfolders included.
        if (!error)
            continue;
        if (folder == given)
            throw ReaderFailure{kReaderReportFile, "the folder \"" + name + "\" cannot be listed"};
        expanded.unlisted.push_back(Utf8Of(folder));
    }
    // Files compare as UTF-8 byte strings, so the order is byte order, not locale order.
    std::sort(found.begin(), found.end(),
              [](const ReportArgument& a, const ReportArgument& b) { return a.file < b.file; });
    // This sorts the whole unlisted list, folders from earlier arguments included.
    std::sort(expanded.unlisted.begin(), expanded.unlisted.end());
    // Appended after the reports of earlier arguments, so arguments keep their order and only each
    // folder's own files are sorted.
    expanded.reports.insert(expanded.reports.end(), found.begin(), found.end());
}

}  // namespace

ExpandedReports ExpandReports(const std::vector<std::string>& arguments, const std::vector<std::string>& pageEndings)
{
    ExpandedReports expanded;
    for (const std::string& name : arguments) {
        std::error_code error;
        // When the check itself fails, the argument is taken as a file and is refused later when
        // it is opened.
        if (std::filesystem::is_directory(PathOf(name), error))
            AddFolder(name, pageEndings, expanded);
        else
            expanded.reports.push_back({name, PathOf(name).filename()});
    }
    // A folder whose subfolders all fail to list is not an error here; its unlisted entries are
    // reported instead.
    if (expanded.reports.empty() && expanded.unlisted.empty())
        throw ReaderFailure{kReaderUsage, "no report file given"};
    return expanded;
}

std::vector<std::string> FilesOf(const std::vector<ReportArgument>& reports)
{
    std::vector<std::string> files;
    for (const ReportArgument& report : reports)
        files.push_back(report.file);
    return files;
}

std::vector<ReportArgument> ReportsOf(const ReaderOptions& options, std::ostream& err, std::vector<int>& statuses)
{
    std::vector<std::string> pageEndings;
    for (const OutputFormat* format : OutputFormats())
        if (format->fileEnding)
            pageEndings.push_back(format->fileEnding);
    ExpandedReports expanded = ExpandReports(options.reports, pageEndings);
    for (const std::string& folder : expanded.unlisted) {
        WriteReaderMessage(err, "the folder \"" + folder + "\" cannot be listed: the reports in it are not read");
        statuses.push_back(kReaderReportFile);
    }
    return std::move(expanded.reports);
}
