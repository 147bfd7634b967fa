#include "reader/program/report_analysis.h"

#include <functional>
#include <iterator>
#include <memory>

#include "reader/findings/evidence_quote.h"
#include "reader/program/reader.h"
#include "reader/base/reader_failure.h"
#include "reader/decipher/pieces_read_ahead.h"
#include "reader/decipher/report_file.h"
#include "reader/parse/report_line_source.h"
#include "reader/parse/report_parse.h"
#include "reader/parse/report_line_split.h"
#include "reader/decipher/report_text_stream.h"
#include "reader/rules/rules_match.h"

namespace {

bool ReadAheadPays(const ReportFile& report)
{
    return report.size() >= kReadAheadFromBytes;
}

// Each piece that next gives, to take; for a large report got ahead on a thread of its own.
void ForEachPiece(const ReportFile& report, const PiecesReadAhead::Source& next,
                  const std::function<void(std::string_view)>& take)
{
    if (!ReadAheadPays(report)) {
        for (std::string_view piece; !(piece = next()).empty();)
            take(piece);
        return;
    }
    PiecesReadAhead ahead(next);
    for (std::string_view piece; !(piece = ahead.Next()).empty();)
        take(piece);
}

// The report's lines read again through its handle: the parse keeps no texts of them.
std::shared_ptr<const ReportLineSource> LinesOfReport(const ReportFile& report, const std::string& key,
                                                      unsigned codePage)
{
    return std::make_shared<DecipheredLineSource>(codePage, [report, key] {
        struct Reading {
            std::unique_ptr<std::istream> cipher;
            ReportTextStream bytes;
            std::unique_ptr<PiecesReadAhead> ahead;  // last: stopped before the stream goes
            Reading(const ReportFile& report, const std::string& key)
                : cipher(report.Reading()), bytes(*cipher, key, ReportTextOptions{1252, true})
            {
            }
        };
        auto reading = std::make_shared<Reading>(report, key);
        PiecesReadAhead::Source next = [reading = reading.get(), name = report.name()] {
            return ReadingReport(name, [&] { return reading->bytes.Next(); });
        };
        if (!ReadAheadPays(report))
            return DecipheredLineSource::Pieces([reading, next] { return next(); });
        reading->ahead = std::make_unique<PiecesReadAhead>(next);
        return DecipheredLineSource::Pieces([reading] { return reading->ahead->Next(); });
    });
}

// The evidence lines' texts, read back from the report for just the lines the findings name: the
// parse keeps no text for them, and deciphering again costs little.
void QuoteEvidenceFromReport(AnalysedReport& analysed, const std::string& key)
{
    std::unique_ptr<std::istream> cipher = analysed.opened->Reading();
    ReportTextStream bytes(*cipher, key, ReportTextOptions{1252, true});
    QuoteEvidence(analysed.findings, analysed.report->codePage,
                  [&] { return ReadingReport(analysed.file, [&] { return bytes.Next(); }); });
}

}  // namespace

AnalysedReport AnalyseReport(const std::string& file, const std::string& key, std::optional<unsigned> codePage,
                             const RuleSet& rules)
{
    AnalysedReport analysed;
    analysed.file = file;
    try {
        const ReportFile& report = analysed.opened.emplace(file);
        std::unique_ptr<std::istream> cipher = report.Reading();
        ReportTextStream bytes(*cipher, key, ReportTextOptions{1252, true});
        if (!ReadingReport(file, [&] { return bytes.BeginsLikeReport(); }))
            throw ReaderFailure{kReaderNotAReport, "it does not decipher to a report: the key is wrong or the file "
                                                   "is not a Dorvex report"};
        ReportParser parser(codePage);
        ForEachPiece(
            report, [&] { return ReadingReport(file, [&] { return bytes.Next(); }); },
            [&](std::string_view piece) { parser.Feed(piece); });
        analysed.report = parser.Finish();
        analysed.report->lines = LinesOfReport(report, key, analysed.report->codePage);
        analysed.findings = DeriveFindings(*analysed.report);
        // The rules look at the built-in findings, then stand among them in the same order.
        std::vector<Finding> ruleFindings = MatchRules(rules, *analysed.report, analysed.findings);
        analysed.findings.insert(analysed.findings.end(), std::make_move_iterator(ruleFindings.begin()),
                                 std::make_move_iterator(ruleFindings.end()));
        SortFindings(analysed.findings);
        // Quoted last: the rule findings' evidence is read back with the built-in ones.
        QuoteEvidenceFromReport(analysed, key);
    } catch (const ReaderFailure& failure) {
        analysed.exitStatus = failure.status;
        analysed.failureStatus = failure.status == kReaderNotAReport ? "not-a-report" : "unreadable";
        analysed.reason = failure.message;
    }
    return analysed;
}

void StreamReportText(const ReportFile& report, const std::string& key, unsigned codePage, CharacterForm form,
                      const std::function<void(std::string_view)>& write)
{
    std::unique_ptr<std::istream> cipher = report.Reading();
    ReportTextStream text(*cipher, key, ReportTextOptions{codePage, false, form});
    ForEachPiece(report, [&] { return ReadingReport(report.name(), [&] { return text.Next(); }); }, write);
}

ReportCodePage CodePageOfReport(const ReportFile& report, const std::string& key)
{
    std::unique_ptr<std::istream> cipher = report.Reading();
    ReportTextStream bytes(*cipher, key, ReportTextOptions{1252, true});
    const std::string& file = report.name();
    ReportCodePage codePage(std::nullopt);
    // What is no report gets the western default; reading it again tells why it is none.
    if (!ReadingReport(file, [&] { return bytes.BeginsLikeReport(); })) {
        codePage.End();
        return codePage;
    }
    ReportLineSplitter lines(kLongestLineHeld);  // the header's lines are short
    auto take = [&codePage](std::string_view line) { codePage.Line(line); };
    for (std::string_view piece; !codePage.Final() && !(piece = ReadingReport(file, [&] { return bytes.Next(); })).empty();)
        lines.Feed(piece, take);
    if (!codePage.Final()) {
        lines.Finish(take);
        codePage.End();
    }
    return codePage;
}
