#include "reader/program/store_mode.h"

#include <functional>
#include <iterator>

#include "reader/base/reader_failure.h"
#include "reader/decipher/report_file.h"
#include "reader/program/progress_line.h"
#include "reader/program/report_analysis.h"
#include "reader/program/report_arguments.h"
#include "reader/program/report_statuses.h"
#include "reader/store/report_identity.h"
#include "reader/store/report_store.h"

namespace {

// The ticket of a report found in a folder given: the first folder below it.
ReportPlace PlaceOf(const ReportArgument& report)
{
    ReportPlace place{report.file, std::nullopt};
    if (std::distance(report.belowGiven.begin(), report.belowGiven.end()) > 1)
        place.ticket = Utf8Of(*report.belowGiven.begin());
    return place;
}

void StoreOne(ReportStore& store, const ReportArgument& report, const ReaderOptions& options, const RuleSet& rules,
              const std::string& key, const std::function<void(const std::string&, const std::string&)>& say,
              std::vector<int>& statuses)
{
    const ReportPlace place = PlaceOf(report);
    std::string identity;
    try {
        identity = ReportIdentity(report.file);
    } catch (const ReaderFailure& failure) {
        say(report.file, "not stored: " + failure.message);
        statuses.push_back(failure.status);
        return;
    }
    // A report stored before is not read again: a nightly run over the whole queue stays cheap.
    if (store.RecordPlaceIfStored(identity, place)) {
        say(report.file, "already stored");
        return;
    }
    AnalysedReport analysed = AnalyseReport(report.file, key, options.codePage, rules);
    statuses.push_back(ExitStatusOf(analysed));
    if (!analysed.WasRead()) {
        say(report.file, "not stored: " + analysed.reason);
        return;
    }
    const bool stored = store.Store(identity, place, *analysed.report, analysed.findings);
    // A cut-short or failed run's report is stored with its status, which the line tells.
    const std::string status = analysed.report->status == ReportStatus::kOk
                                   ? ""
                                   : std::string(" (") + StatusName(analysed.report->status) + ")";
    say(report.file, stored ? "stored" + status : "already stored");
}

}  // namespace

int RunStoreMode(const ReaderOptions& options, const RuleSet& rules, const std::string& key, std::ostream& err,
                 bool errorsAreTerminal)
{
    std::vector<int> statuses;
    const std::vector<ReportArgument> reports = ReportsOf(options, err, statuses);
    ReportStore store(OpenStoreDatabase(*options.store));
    // Ended before any message, also the failure that ends the run.
    ProgressLine progress(err, reports.size(), errorsAreTerminal && !options.quiet && reports.size() >= kManyReports);
    // A report's line is written once it is committed: a line never tells of a report that an
    // interrupt then took back.
    std::vector<std::string> lines;
    auto say = [&](const std::string& file, const std::string& what) {
        if (!options.quiet)
            lines.push_back("\"" + file + "\": " + what);
    };
    auto commit = [&] {
        store.Commit();
        for (const std::string& line : lines)
            progress.Say(line);
        lines.clear();
    };
    try {
        for (const ReportArgument& report : reports) {
            if (store.BatchFull())
                commit();
            StoreOne(store, report, options, rules, key, say, statuses);
            progress.Next();
        }
        commit();
    } catch (const ReaderFailure&) {
        // The reports before the one that failed are whole: kept when the store still takes them.
        try {
            commit();
        } catch (const ReaderFailure&) {
        }
        throw;
    }
    return ExitStatusOf(statuses);
}
