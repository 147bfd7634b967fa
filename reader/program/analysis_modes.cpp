#include "reader/program/analysis_modes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "reader/compare/compare.h"
#include "reader/base/control_escape.h"
#include "reader/base/reader_message.h"
#include "reader/outputs/findings_text.h"
#include "reader/outputs/html_output.h"
#include "reader/outputs/json_output.h"
#include "reader/outputs/output_file.h"
#include "reader/outputs/page_names.h"
#include "reader/outputs/same_file_check.h"
#include "reader/program/reader.h"
#include "reader/base/reader_failure.h"
#include "reader/decipher/report_file.h"
#include "reader/program/report_analysis.h"
#include "reader/program/report_arguments.h"

namespace {

// From this many reports on, a progress line tells that the reader is still at work.
constexpr std::size_t kManyReports = 5;

int ExitStatusOf(const std::vector<int>& statuses)
{
    for (int status : statuses)
        if (status != kReaderOk && status != kReaderCutShort)
            return status;
    bool cutShort = std::find(statuses.begin(), statuses.end(), kReaderCutShort) != statuses.end();
    return cutShort ? kReaderCutShort : kReaderOk;
}

int ExitStatusOf(const TriagedReport& triaged)
{
    if (!triaged.Read())
        return triaged.exitStatus;
    return triaged.report->status == ReportStatus::kCutShort ? kReaderCutShort : kReaderOk;
}

class Progress {
public:
    Progress(std::ostream& err, std::size_t total, bool shown) : err_(err), total_(total), shown_(shown) {}
    ~Progress()
    {
        if (shown_ && done_ > 0)
            err_ << "\n";
    }
    void Next()
    {
        if (shown_)
            err_ << "\rdorvex-read: " << ++done_ << " of " << total_ << " reports" << std::flush;
    }

private:
    std::ostream& err_;
    std::size_t total_;
    bool shown_;
    std::size_t done_ = 0;
};

// Text for a terminal: what a report holds is written with its control characters as escapes.
template <typename Write>
void WriteVisible(std::ostream& out, Write write)
{
    std::ostringstream text;
    write(text);
    std::string visible;
    EscapeControls(text.str(), visible);
    out << visible;
}

void WriteUnreadText(std::ostream& out, const TriagedReport& triaged)
{
    out << ShownText(triaged.file) << ": " << triaged.failureStatus << "\n  " << ShownText(triaged.reason) << "\n";
}

int FindingsOrJson(const ReaderOptions& options, const std::string& key, std::ostream& out, std::ostream& err,
                   bool outputIsTerminal)
{
    std::vector<std::string> reports = FilesOf(ExpandReports(options.reports));
    RefuseOutputOverReport(options.output, reports);
    Output output(options.output, out);
    Progress progress(err, reports.size(), reports.size() >= kManyReports && (options.output || !outputIsTerminal));
    std::vector<int> statuses;
    for (const std::string& file : reports) {
        TriagedReport triaged = TriageReport(file, key, options.codePage);
        std::ostream& sink = output.stream();
        if (options.json && triaged.Read())
            WriteJsonLine(sink, file, *triaged.report, triaged.findings);
        else if (options.json)
            WriteJsonFailureLine(sink, file, triaged.failureStatus, triaged.reason);
        else if (triaged.Read())
            WriteVisible(sink, [&](std::ostream& text) {
                WriteFindingsText(text, file, *triaged.report, triaged.findings);
            });
        else
            WriteVisible(sink, [&](std::ostream& text) { WriteUnreadText(text, triaged); });
        if (!options.json && reports.size() > 1)
            sink << "\n";
        statuses.push_back(ExitStatusOf(triaged));
        progress.Next();
    }
    output.Close();
    return ExitStatusOf(statuses);
}

int Compare(const ReaderOptions& options, const std::string& key, std::ostream& out)
{
    RefuseOutputOverReport(options.output, options.compare);
    TriagedReport before = TriageReport(options.compare[0], key, options.codePage);
    TriagedReport after = TriageReport(options.compare[1], key, options.codePage);
    for (const TriagedReport* triaged : {&before, &after})
        if (!triaged->Read())
            throw ReaderFailure{triaged->exitStatus, "\"" + triaged->file + "\": " + triaged->reason};
    ComparedReport oldReport{before.file, *before.report, before.findings};
    ComparedReport newReport{after.file, *after.report, after.findings};
    std::vector<Change> changes = CompareReports(oldReport, newReport);
    Output output(options.output, out);
    if (options.json)
        WriteChangesJson(output.stream(), oldReport, newReport, changes);
    else
        WriteVisible(output.stream(),
                     [&](std::ostream& text) { WriteChangesText(text, oldReport, newReport, changes); });
    output.Close();
    return ExitStatusOf({ExitStatusOf(before), ExitStatusOf(after)});
}

void WritePage(const std::string& file, const std::optional<std::string>& page, const TriagedReport& triaged,
               const std::string& key, std::ostream& out)
{
    Output output(page, out);
    WriteHtmlPage(output.stream(), Utf8Of(PathOf(file).filename()), *triaged.report, triaged.findings,
                  [&](const std::function<void(std::string_view)>& write) {
                      StreamReportText(file, key, triaged.report->codePage, write);
                  });
    output.Close();
}

// One page per report: to -o FILE (or standard output) for one report, into the folder -o names
// for several, each page named after its report's path below the folder given. A page that cannot
// be written is named on standard error and the others are still written.
int Html(const ReaderOptions& options, const std::string& key, std::ostream& out, std::ostream& err)
{
    std::vector<ReportArgument> reports = ExpandReports(options.reports);
    const std::vector<std::string> files = FilesOf(reports);
    const bool intoFolder = reports.size() > 1;
    if (intoFolder && !options.output)
        throw ReaderFailure{kReaderUsage, "--html with several reports needs -o FOLDER for their pages"};
    std::error_code error;
    if (intoFolder && std::filesystem::exists(PathOf(*options.output), error) &&
        !std::filesystem::is_directory(PathOf(*options.output), error))
        throw ReaderFailure{kReaderUsage, "--html with several reports writes one page each into a folder: \"" +
                                              *options.output + "\" is not a folder"};
    if (!intoFolder)
        RefuseOutputOverReport(options.output, files);
    Progress progress(err, reports.size(), reports.size() >= kManyReports);
    PageNames pageNames;
    std::vector<int> statuses;
    for (const ReportArgument& report : reports) {
        const std::string& file = report.file;
        TriagedReport triaged = TriageReport(file, key, options.codePage);
        statuses.push_back(ExitStatusOf(triaged));
        progress.Next();
        if (!triaged.Read()) {
            WriteReaderMessage(err, "\"" + file + "\": " + triaged.reason);
            continue;
        }
        try {
            std::optional<std::string> page = options.output;
            if (intoFolder) {
                std::filesystem::path path = PathOf(*options.output) / pageNames.For(report.belowGiven);
                page = Utf8Of(path);
                RefuseOutputOverReport(page, files);
                std::filesystem::create_directories(path.parent_path(), error);
            }
            WritePage(file, page, triaged, key, out);
        } catch (const ReaderFailure& failure) {
            if (!intoFolder)
                throw;
            WriteReaderMessage(err, failure.message);
            statuses.push_back(failure.status);
        }
    }
    return ExitStatusOf(statuses);
}

}  // namespace

bool IsTriageMode(const ReaderOptions& options)
{
    return options.findings || options.json || options.html || !options.compare.empty();
}

int RunTriageMode(const ReaderOptions& options, const std::string& key, std::ostream& out, std::ostream& err,
                  bool outputIsTerminal)
{
    if (options.raw || options.force)
        throw ReaderFailure{kReaderUsage, "--raw and --force only apply to printing a report's text"};
    if (!options.compare.empty()) {
        if (!options.reports.empty() || options.findings || options.html)
            throw ReaderFailure{kReaderUsage, "--compare takes its two reports alone (with --json at most)"};
        return Compare(options, key, out);
    }
    if (options.html) {
        if (options.findings || options.json)
            throw ReaderFailure{kReaderUsage, "--html cannot be combined with --findings or --json"};
        return Html(options, key, out, err);
    }
    if (options.findings && options.json)
        throw ReaderFailure{kReaderUsage, "--findings and --json cannot be combined: choose one"};
    return FindingsOrJson(options, key, out, err, outputIsTerminal);
}
