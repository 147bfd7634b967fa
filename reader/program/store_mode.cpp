#include "reader/program/store_mode.h"

#include <iterator>

#include "reader/base/reader_failure.h"
#include "reader/base/reader_message.h"
#include "reader/decipher/report_file.h"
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

}  // namespace

int RunStoreMode(const ReaderOptions& options, const RuleSet& rules, const std::string& key, std::ostream& err)
{
    const std::vector<ReportArgument> reports = ExpandReports(options.reports);
    ReportStore store(OpenStoreDatabase(*options.store));
    auto say = [&](const std::string& file, const std::string& what) {
        if (!options.quiet)
            WriteReaderMessage(err, "\"" + file + "\": " + what);
    };
    std::vector<int> statuses;
    for (const ReportArgument& report : reports) {
        const ReportPlace place = PlaceOf(report);
        std::string identity;
        try {
            identity = ReportIdentity(report.file);
        } catch (const ReaderFailure& failure) {
            say(report.file, "not stored: " + failure.message);
            statuses.push_back(failure.status);
            continue;
        }
        // A report stored before is not read again: a nightly run over the whole queue stays cheap.
        if (store.RecordPlaceIfStored(identity, place)) {
            say(report.file, "already stored");
            continue;
        }
        AnalysedReport analysed = AnalyseReport(report.file, key, options.codePage, rules);
        statuses.push_back(ExitStatusOf(analysed));
        if (!analysed.WasRead()) {
            say(report.file, "not stored: " + analysed.reason);
            continue;
        }
        const bool stored = store.Store(identity, place, *analysed.report, analysed.findings);
        // A cut-short or failed run's report is stored with its status, which the line tells.
        const std::string status = analysed.report->status == ReportStatus::kOk
                                       ? ""
                                       : std::string(" (") + StatusName(analysed.report->status) + ")";
        say(report.file, stored ? "stored" + status : "already stored");
    }
    return ExitStatusOf(statuses);
}
