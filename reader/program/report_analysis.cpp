#include "reader/program/report_analysis.h"

#include <filesystem>
#include <fstream>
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

bool ReadAheadPays(const std::string& file)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    return !error && size >= kReadAheadFromBytes;
}

// Each piece that next gives, to take; for a large report got ahead on a thread of its own.
void ForEachPiece(const std::string& file, const PiecesReadAhead::Source& next,
                  const std::function<void(std::string_view)>& take)
{
    if (!ReadAheadPays(file)) {
        for (std::string_view piece; !(piece = next()).empty();)
            take(piece);
        return;
    }
    PiecesReadAhead ahead(next);
    for (std::string_view piece; !(piece = ahead.Next()).empty();)
        take(piece);
}

// The report's lines read again from its file: the parse keeps no texts of them.
std::shared_ptr<const ReportLineSource> LinesOfReport(const std::string& file, const std::string& key,
                                                      unsigned codePage)
{
    return std::make_shared<DecipheredLineSource>(codePage, [file, key] {
        struct Reading {
            std::ifstream cipher;
            ReportTextStream bytes;
            std::unique_ptr<PiecesReadAhead> ahead;  // last: stopped before the stream goes
            Reading(const std::string& file, const std::string& key)
                : cipher(OpenReport(file)), bytes(cipher, key, ReportTextOptions{1252, true})
            {
            }
        };
        auto reading = std::make_shared<Reading>(file, key);
        PiecesReadAhead::Source next = [reading = reading.get(), file] {
            return ReadingReport(file, [&] { return reading->bytes.Next(); });
        };
        if (!ReadAheadPays(file))
            return DecipheredLineSource::Pieces([reading, next] { return next(); });
        reading->ahead = std::make_unique<PiecesReadAhead>(next);
        return DecipheredLineSource::Pieces([reading] { return reading->ahead->Next(); });
    });
}

// The evidence lines' texts, read back from the report for just the lines the findings name: the
// parse keeps no text for them, and deciphering again costs little.
void QuoteEvidenceFromReport(AnalysedReport& analysed, const std::string& key)
{
    std::ifstream cipher = OpenReport(analysed.file);
    ReportTextStream bytes(cipher, key, ReportTextOptions{1252, true});
    QuoteEvidence(analysed.findings, analysed.report->codePage,
                  [&] { return ReadingReport(analysed.file, [&] { return bytes.Next(); }); });
}

}  // namespace

AnalysedReport AnalyseReport(const std::string& file, const std::string& key, std::optional<unsigned> codePage,
                             const RuleSet& rules)
{
    AnalysedReport analysed{file};
    try {
        std::ifstream cipher = OpenReport(file);
        ReportTextStream bytes(cipher, key, ReportTextOptions{1252, true});
        if (!ReadingReport(file, [&] { return bytes.BeginsLikeReport(); }))
            throw ReaderFailure{kReaderNotAReport, "it does not decipher to a report: the key is wrong or the file "
                                                   "is not a Dorvex report"};
        ReportParser parser(codePage);
        ForEachPiece(
            file, [&] { return ReadingReport(file, [&] { return bytes.Next(); }); },
            [&](std::string_view piece) { parser.Feed(piece); });
        analysed.report = parser.Finish();
        analysed.report->lines = LinesOfReport(file, key, analysed.report->codePage);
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

void StreamReportText(const std::string& file, const std::string& key, unsigned codePage, CharacterForm form,
                      const std::function<void(std::string_view)>& write)
{
    std::ifstream cipher = OpenReport(file);
    ReportTextStream text(cipher, key, ReportTextOptions{codePage, false, form});
    ForEachPiece(file, [&] { return ReadingReport(file, [&] { return text.Next(); }); }, write);
}

ReportCodePage CodePageOfReport(const std::string& file, const std::string& key)
{
    std::ifstream cipher = OpenReport(file);
    ReportTextStream bytes(cipher, key, ReportTextOptions{1252, true});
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
