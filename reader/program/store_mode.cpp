#include "reader/program/store_mode.h"

#include <functional>
#include <future>
#include <optional>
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

// A report on its way into the store: read and analysed on a thread of its own while the report
// before it is written, so that the reader's work and the database's overlap.
struct ReportToStore {
    const ReportArgument* report = nullptr;
    ReportPlace place;
    std::string identity;
    std::future<AnalysedReport> analysed;
};

using Say = std::function<void(const std::string&, const std::string&)>;

void StoreAnalysed(ReportStore& store, ReportToStore& next, const Say& say, std::vector<int>& statuses)
{
    AnalysedReport analysed = next.analysed.get();
    statuses.push_back(ExitStatusOf(analysed));
    if (!analysed.WasRead()) {
        say(next.report->file, "not stored: " + analysed.reason);
        return;
    }
    // False when a load stored it meanwhile, or an earlier copy of it in this load was stored after
    // this one was looked up.
    const bool stored = store.Store(next.identity, next.place, *analysed.report, analysed.findings);
    // A cut-short or failed run's report is stored with its status, which the line tells.
    const std::string status = analysed.report->status == ReportStatus::kOk
                                   ? ""
                                   : std::string(" (") + StatusName(analysed.report->status) + ")";
    say(next.report->file, stored ? "stored" + status : "already stored");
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
    // The report being analysed while the one before it is stored; its line waits for that one's,
    // so the lines keep the reports' order.
    std::optional<ReportToStore> pending;
    auto storePending = [&] {
        if (!pending)
            return;
        if (store.BatchFull())
            commit();
        ReportToStore next = std::move(*pending);
        pending.reset();
        StoreAnalysed(store, next, say, statuses);
        progress.Next();
    };
    try {
        for (const ReportArgument& report : reports) {
            ReportToStore next{&report, PlaceOf(report), {}, {}};
            std::optional<ReaderFailure> unreadable;
            std::optional<std::int64_t> stored;
            try {
                next.identity = ReportIdentity(report.file);
            } catch (const ReaderFailure& failure) {
                unreadable = failure;
            }
            // A report stored before is not read again: a nightly run over the whole queue stays cheap.
            if (!unreadable)
                stored = store.StoredReport(next.identity);
            if (!unreadable && !stored)
                next.analysed = std::async(std::launch::async, [&report, &key, &options, &rules] {
                    return AnalyseReport(report.file, key, options.codePage, rules);
                });
            // Written after the report before, whose line comes first.
            storePending();
            if (next.analysed.valid()) {
                pending = std::move(next);
                continue;
            }
            if (store.BatchFull())
                commit();
            if (stored) {
                store.RecordPlaceOfStored(*stored, next.place);
                say(report.file, "already stored");
            } else {
                statuses.push_back(unreadable->status);
                say(report.file, "not stored: " + unreadable->message);
            }
            progress.Next();
        }
        storePending();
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
