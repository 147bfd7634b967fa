#include "reader/program/report_analysis.h"

#include <fstream>

#include "reader/program/reader.h"
#include "reader/base/reader_failure.h"
#include "reader/decipher/report_file.h"
#include "reader/parse/report_parse.h"
#include "reader/decipher/report_line_splitter.h"
#include "reader/decipher/report_text_stream.h"

AnalysedReport AnalyseReport(const std::string& file, const std::string& key, std::optional<unsigned> codePage)
{
    AnalysedReport analysed{file};
    try {
        std::ifstream cipher = OpenReport(file);
        ReportTextStream bytes(cipher, key, ReportTextOptions{1252, true});
        if (!ReadingReport(file, [&] { return bytes.BeginsLikeReport(); }))
            throw ReaderFailure{kReaderNotAReport, "it does not decipher to a report: the key is wrong or the file "
                                                   "is not a Dorvex report"};
        ReportParser parser(codePage);
        for (std::string_view piece; !(piece = ReadingReport(file, [&] { return bytes.Next(); })).empty();)
            parser.Feed(piece);
        analysed.report = parser.Finish();
        analysed.findings = DeriveFindings(*analysed.report);
    } catch (const ReaderFailure& failure) {
        analysed.exitStatus = failure.status;
        analysed.failureStatus = failure.status == kReaderNotAReport ? "not-a-report" : "unreadable";
        analysed.reason = failure.message;
    }
    return analysed;
}

void StreamReportText(const std::string& file, const std::string& key, unsigned codePage,
                      const std::function<void(std::string_view)>& write)
{
    std::ifstream cipher = OpenReport(file);
    ReportTextStream text(cipher, key, ReportTextOptions{codePage, false});
    for (std::string_view piece; !(piece = ReadingReport(file, [&] { return text.Next(); })).empty();)
        write(piece);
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
    ReportLineSplitter lines([&codePage](std::string_view line) { codePage.Line(line); });
    for (std::string_view piece; !codePage.Final() && !(piece = ReadingReport(file, [&] { return bytes.Next(); })).empty();)
        lines.Feed(piece);
    if (!codePage.Final()) {
        if (!lines.Unended().empty())
            codePage.Line(lines.Unended());
        codePage.End();
    }
    return codePage;
}
