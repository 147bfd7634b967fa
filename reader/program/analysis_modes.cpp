#include "reader/program/analysis_modes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>

#include "reader/cli/output_formats.h"
#include "reader/compare/compare.h"
#include "reader/base/reader_message.h"
#include "reader/outputs/changes_text.h"
#include "reader/outputs/output_target.h"
#include "reader/outputs/page_names.h"
#include "reader/outputs/write_behind.h"
#include "reader/program/reader.h"
#include "reader/base/reader_failure.h"
#include "reader/decipher/report_file.h"
#include "reader/program/report_analysis.h"
#include "reader/program/progress_line.h"
#include "reader/program/report_arguments.h"
#include "reader/program/report_statuses.h"

namespace {

// The report's whole text, read again through its handle, for a format that shows it.
ReportTextSource ReportText(const AnalysedReport& analysed, const std::string& key)
{
    return [&analysed, &key](CharacterForm form, const std::function<void(std::string_view)>& write) {
        StreamReportText(*analysed.opened, key, analysed.report->codePage, form, write);
    };
}

// -o names a folder when it ends in a separator or is one already.
bool IsFolderOutput(const std::optional<std::string>& output)
{
    if (!output || output->empty())
        return false;
    const char last = output->back();
    std::error_code error;
    return last == '/' || last == static_cast<char>(std::filesystem::path::preferred_separator) ||
           std::filesystem::is_directory(PathOf(*output), error);
}

// Every report one after the other into one output (-o FILE or standard output), opened when the
// first report is read: a run with nothing to write leaves nothing behind.
int ReportsToOneOutput(const ReaderOptions& options, const RuleSet& rules, const std::string& key, std::ostream& out, std::ostream& err,
                       bool outputIsTerminal)
{
    const OutputFormat& format = *options.format;
    std::vector<int> statuses;
    const std::vector<std::string> reports = FilesOf(ReportsOf(options, err, statuses));
    std::optional<OutputTarget> output;
    std::optional<WriteBehindStream> sink;
    ProgressLine progress(err, reports.size(), reports.size() >= kManyReports && (options.output || !outputIsTerminal));
    for (const std::string& file : reports) {
        AnalysedReport analysed = AnalyseReport(file, key, options.codePage, rules);
        if (!output) {
            output.emplace(options.output, out);
            sink.emplace(output->stream());
        }
        if (analysed.WasRead())
            format.writeReport(*sink, file, *analysed.report, analysed.findings, ReportText(analysed, key));
        else
            format.writeUnread(*sink, file, analysed.failureStatus, analysed.reason);
        if (reports.size() > 1)
            *sink << format.betweenReports;
        // Someone reading at a terminal sees each report as it is done, not a piece at a time.
        if (outputIsTerminal && !options.output)
            sink->flush();
        statuses.push_back(ExitStatusOf(analysed));
        progress.Next();
    }
    if (output) {
        sink->Finish();
        output->Close();
    }
    return ExitStatusOf(statuses);
}

// A file per report: to -o FILE (or standard output) for one report, into the folder -o names for
// several (or for one, when -o ends in a separator or is a folder), each file named after its
// report's path below the folder given. A file that cannot be written is named on standard error
// and the others are still written.
int FilePerReport(const ReaderOptions& options, const RuleSet& rules, const std::string& key, std::ostream& out, std::ostream& err)
{
    const OutputFormat& format = *options.format;
    std::vector<int> statuses;
    const std::vector<ReportArgument> reports = ReportsOf(options, err, statuses);
    const bool intoFolder = reports.size() > 1 || IsFolderOutput(options.output);
    if (intoFolder && !options.output)
        throw ReaderFailure{kReaderUsage,
                            std::string(format.option) + " with several reports needs -o FOLDER for their pages"};
    std::error_code error;
    if (intoFolder && std::filesystem::exists(PathOf(*options.output), error) &&
        !std::filesystem::is_directory(PathOf(*options.output), error))
        throw ReaderFailure{kReaderUsage, std::string(format.option) +
                                              " with several reports writes one page each into a folder: \"" +
                                              *options.output + "\" is not a folder"};
    ProgressLine progress(err, reports.size(), reports.size() >= kManyReports);
    PageNames pageNames(format.fileEnding);
    for (const ReportArgument& report : reports) {
        const std::string& file = report.file;
        AnalysedReport analysed = AnalyseReport(file, key, options.codePage, rules);
        statuses.push_back(ExitStatusOf(analysed));
        progress.Next();
        if (!analysed.WasRead()) {
            progress.Say("\"" + file + "\": " + analysed.reason);
            continue;
        }
        try {
            std::optional<std::string> target = options.output;
            if (intoFolder) {
                std::filesystem::path path = PathOf(*options.output) / pageNames.For(report.belowGiven);
                target = Utf8Of(path);
                std::filesystem::create_directories(path.parent_path(), error);
            }
            OutputTarget output(target, out);
            WriteBehindStream sink(output.stream());
            format.writeReport(sink, file, *analysed.report, analysed.findings, ReportText(analysed, key));
            sink.Finish();
            output.Close();
        } catch (const ReaderFailure& failure) {
            if (!intoFolder)
                throw;
            progress.Say(failure.message);
            statuses.push_back(failure.status);
        }
    }
    return ExitStatusOf(statuses);
}

int Compare(const ReaderOptions& options, const RuleSet& rules, const std::string& key, std::ostream& out)
{
    // The two reports are read at once, each on its own: nothing is shared but the rules, which
    // are only read.
    std::future<AnalysedReport> later = std::async(std::launch::async, [&] {
        return AnalyseReport(options.reports[1], key, options.codePage, rules);
    });
    AnalysedReport before = AnalyseReport(options.reports[0], key, options.codePage, rules);
    AnalysedReport after = later.get();
    for (const AnalysedReport* analysed : {&before, &after})
        if (!analysed->WasRead())
            throw ReaderFailure{analysed->exitStatus, "\"" + analysed->file + "\": " + analysed->reason};
    ComparedReport oldReport{before.file, *before.report, before.findings};
    ComparedReport newReport{after.file, *after.report, after.findings};
    const Comparison changes(oldReport, newReport);
    OutputTarget output(options.output, out);
    WriteBehindStream sink(output.stream());
    if (options.format)
        options.format->writeChanges(sink, oldReport, newReport, changes);
    else
        WriteChangesText(sink, oldReport, newReport, changes);
    sink.Finish();
    output.Close();
    return ExitStatusOf({ExitStatusOf(before), ExitStatusOf(after)});
}

}  // namespace

bool IsAnalysisMode(const ReaderOptions& options)
{
    return options.format || options.compare;
}

int RunAnalysisMode(const ReaderOptions& options, const RuleSet& rules, const std::string& key, std::ostream& out,
                    std::ostream& err, bool outputIsTerminal)
{
    if (options.compare)
        return Compare(options, rules, key, out);
    if (options.format->fileEnding)
        return FilePerReport(options, rules, key, out, err);
    return ReportsToOneOutput(options, rules, key, out, err, outputIsTerminal);
}
