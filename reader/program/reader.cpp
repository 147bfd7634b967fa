#include "reader/program/reader.h"

#include <filesystem>
#include <memory>
#include <optional>

#include "common/error.h"
#include "reader/cli/command_line.h"
#include "reader/outputs/output_target.h"
#include "reader/base/files_read.h"
#include "reader/base/reader_message.h"
#include "reader/base/reader_failure.h"
#include "reader/cli/report_key_source.h"
#include "reader/decipher/report_file.h"
#include "reader/decipher/report_text_stream.h"
#include "reader/program/analysis_modes.h"
#include "reader/cli/rules_files_source.h"
#include "reader/rules/rules_file.h"
#include "reader/program/report_analysis.h"
#include "reader/program/rule_tests.h"
#ifndef _WIN32
#include "reader/program/store_mode.h"
#endif

namespace {

const std::string& TheOneReport(const ReaderOptions& options)
{
    if (options.reports.empty())
        throw ReaderFailure{kReaderUsage, "no report file given"};
    if (options.reports.size() > 1)
        throw ReaderFailure{kReaderUsage, "only one report file can be read at a time"};
    return options.reports.front();
}

// --check-rules: the files compiled as one set, as a run would; a fault is thrown as it would be there.
// Then the rules' own tests, with the key a run would use (looked for only when there are tests).
int CheckRules(const ReaderOptions& options, const EnvironmentLookup& environment, const std::string& defaultKeyFile,
               std::ostream& out)
{
    const RuleSet rules = LoadRulesFiles(RulesFilesToCheck(options));
    const std::size_t count = rules.rules.size();
    const std::string counted = std::to_string(count) + (count == 1 ? " rule" : " rules");
    if (CountRuleTests(rules) == 0) {
        out << "ok, " << counted << "\n";
        return kReaderOk;
    }
    const RuleTestsRun run = RunRuleTests(rules, FindReportKey(options, environment, defaultKeyFile), out);
    const std::string tests = std::to_string(run.tests) + (run.tests == 1 ? " test" : " tests");
    if (run.failed > 0) {
        out << run.failed << " of " << tests << " failed, " << counted << "\n";
        return kReaderRuleTestsFailed;
    }
    out << "ok, " << counted << ", " << tests << " passed\n";
    return kReaderOk;
}

// The code page of the plain text: as given, else told from the report as the other modes tell it.
unsigned PlainTextCodePage(const ReaderOptions& options, const ReportFile& report, const std::string& key,
                           std::ostream& err)
{
    if (options.codePage)
        return *options.codePage;
    if (options.raw)
        return 1252;  // unused: the bytes go out as they are
    ReportCodePage codePage = CodePageOfReport(report, key);
    // Only the reader's own words: nothing of the report's text goes into the message.
    if (codePage.CodePage() != 1252)
        WriteReaderMessage(err, "code page " + std::to_string(codePage.CodePage()) + " (" +
                                    (codePage.Source() == CodePageSource::kUtf8 ? "the report's text is UTF-8"
                                                                                : "told from the report's language line") +
                                    "; --codepage overrides)");
    return codePage.CodePage();
}

void WriteText(ReportTextStream& text, const std::string& name, std::ostream& sink, const std::string& sinkName)
{
    for (std::string_view piece; !(piece = ReadingReport(name, [&] { return text.Next(); })).empty();)
        if (!sink.write(piece.data(), static_cast<std::streamsize>(piece.size())))
            break;
    if (!sink.flush())
        throw ReaderFailure{kReaderOutput, sinkName + " cannot be written"};
}

int Run(const std::vector<std::string>& args, const EnvironmentLookup& environment, const std::string& defaultKeyFile,
        std::ostream& out, std::ostream& err, bool outputIsTerminal, [[maybe_unused]] bool errorsAreTerminal)
{
    ReaderOptions options = ParseCommandLine(args);
    if (options.help) {
        out << CommandLineHelp() << "\n";
        return kReaderOk;
    }
    if (options.version) {
        out << "dorvex-read " << DORVEX_VERSION << "\n";
        return kReaderOk;
    }
    if (options.checkRules)
        return CheckRules(options, environment, defaultKeyFile, out);
#ifndef _WIN32
    if (options.store) {
        const RuleSet rules = LoadRulesFiles(RulesFilesToApply(options, environment));
        std::string key = FindReportKey(options, environment, defaultKeyFile);
        return RunStoreMode(options, rules, key, err, errorsAreTerminal);
    }
#endif
    if (IsAnalysisMode(options)) {
        // Every rules file is compiled before a key is looked for or a report opened: a fault in
        // one refuses the run before anything is written.
        const RuleSet rules = LoadRulesFiles(RulesFilesToApply(options, environment));
        std::string key = FindReportKey(options, environment, defaultKeyFile);
        return RunAnalysisMode(options, rules, key, out, err, outputIsTerminal);
    }
    const std::string& name = TheOneReport(options);
    const ReportFile report(name);
    std::string key = FindReportKey(options, environment, defaultKeyFile);

    unsigned codePage = PlainTextCodePage(options, report, key, err);
    std::unique_ptr<std::istream> cipher = report.Reading();
    std::optional<ReportTextStream> text;
    try {
        text.emplace(*cipher, key, ReportTextOptions{codePage, options.raw});
    } catch (const Error& error) {
        throw ReaderFailure{kReaderUsage, error.what()};
    }
    bool isReport = ReadingReport(name, [&] { return text->BeginsLikeReport(); });
    if (!isReport) {
        if (!options.force)
            throw ReaderFailure{kReaderNotAReport, "\"" + name +
                                                       "\" does not decipher to a report: the key is wrong or the "
                                                       "file is not a Dorvex report (--force writes it anyway)"};
        WriteReaderMessage(err, "warning: \"" + name +
                                    "\" does not decipher to a report; written anyway because of --force");
    }

    OutputTarget output(options.output, out);
    WriteText(*text, name, output.stream(), output.name());
    output.Close();

    // A finished report always ends with a line end; the text is still worth reading.
    if (isReport && !text->EndsWithLineEnd()) {
        WriteReaderMessage(err, "warning: \"" + name +
                                    "\" does not end with a line end: the report was cut short, its end is missing");
        return kReaderCutShort;
    }
    return kReaderOk;
}

}  // namespace

int RunReader(const std::vector<std::string>& args, const EnvironmentLookup& environment,
              const std::string& defaultKeyFile, std::ostream& out, std::ostream& err, bool outputIsTerminal,
              bool errorsAreTerminal)
{
    // Begun and ended here: nothing of one run's files stays for the next (the tests run many).
    struct RunOfFilesRead {
        RunOfFilesRead() { files_read::StartRun(); }
        ~RunOfFilesRead() { files_read::StartRun(); }
    } filesRead;
    try {
        return Run(args, environment, defaultKeyFile, out, err, outputIsTerminal, errorsAreTerminal);
    } catch (const ReaderFailure& failure) {
        WriteReaderMessage(err, failure.message);
        if (failure.status == kReaderUsage)
            err << "Try 'dorvex-read --help'.\n";
        return failure.status;
    } catch (const std::exception& error) {
        WriteReaderMessage(err, error.what());
        return kReaderFailure;
    }
}
