#include "reader/cli/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>

#include "reader/base/exit_status.h"
#include "reader/base/reader_failure.h"
#include "reader/cli/output_formats.h"

namespace {

constexpr const char* kDescription =
    "Deciphers a report saved by Dorvex.exe and prints it as UTF-8, or takes it apart: what is wrong on\n"
    "the machine (--findings), the report as JSON (--json), as a web page (--html), or what changed\n"
    "between two reports (--compare).";

constexpr const char* kFooter =
    "The report key is taken from --key-file, else from the environment variable DORVEX_REPORT_KEY,\n"
    "else from the key file of the build that made this reader, if it exists. A key is never given\n"
    "on the command line, where other users of the machine could see it.\n"
    "\n"
    "In text mode, control characters other than tab, LF and CR are shown as escapes (\\x1b,\n"
    "\\u009b), so that nothing in a report can drive the terminal.\n"
    "\n"
    "Exit status: 0 done, 1 usage error, 2 report file missing or unreadable, 3 wrong key, not a\n"
    "report or empty, 4 no key, 5 malformed key, 6 output cannot be written, 7 other failure,\n"
    "8 the report was cut short (it is written, with a warning).";

// The format options given, in the order of the table of formats.
using FormatsGiven = std::vector<const OutputFormat*>;

// Declares every option of dorvex-read on app, bound to the members of options and, for the format
// options, to formats.
void DefineOptions(CLI::App& app, ReaderOptions& options, FormatsGiven& formats)
{
    // Help is an ordinary flag, so that it is answered by the reader like any other request.
    app.set_help_flag();
    app.add_flag("-h,--help", options.help, "show this text");
    app.add_flag("--version", options.version, "show the version of this reader (that of the Dorvex release it came with)");
    app.add_option("REPORT", options.reports,
                   "the report file saved by Dorvex.exe; with --findings, --json or --html several files, or folders "
                   "of them")
        ->type_name("FILE");
    app.add_option("--key-file", options.keyFile,
                   "read the key (a GUID, XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX) from FILE")
        ->type_name("FILE");
    app.add_option("--codepage", options.codePage,
                   "Windows code page of the report's machine (default: 1252 for the text; the report's language "
                   "line for --findings, --json, --html and --compare)")
        ->type_name("N")
        ->check(CLI::Range(1u, 65535u).description(""));
    app.add_flag("--raw", options.raw, "write the deciphered bytes as they are: no conversion, no escapes");
    app.add_option("-o,--output", options.output, "write to FILE instead of standard output")->type_name("FILE");
    app.add_flag("--force", options.force, "write the text even when it does not look like a report");
    for (const OutputFormat* format : OutputFormats())
        app.add_flag_callback(
            format->option,
            [&formats, format] {
                if (std::find(formats.begin(), formats.end(), format) == formats.end())
                    formats.push_back(format);
            },
            format->help);
    // A flag, its two reports the REPORT arguments: had it taken the two files after it, another
    // option between them (--compare --json OLD NEW) would leave it without its files.
    app.add_flag("--compare", options.compare,
                 "print what changed from the first report to the second, two reports of one machine")
        ->option_text("FILE x 2");
    // No group: not shown in the help.
    app.add_option("-k,--key", options.keyOnCommandLine)->group("");
}

std::unique_ptr<CLI::App> MakeApp(ReaderOptions& options, FormatsGiven& formats)
{
    auto app = std::make_unique<CLI::App>(kDescription, "dorvex-read");
    app->footer(kFooter);
    DefineOptions(*app, options, formats);
    return app;
}

std::string OptionsJoined(const FormatsGiven& formats, const char* separator)
{
    std::string joined;
    for (const OutputFormat* format : formats)
        joined += (joined.empty() ? "" : separator) + std::string(format->option);
    return joined;
}

// The one place that decides the output format and refuses options that do not go together.
const OutputFormat* ChooseFormat(const ReaderOptions& options, const FormatsGiven& formats)
{
    if ((options.raw || options.force) && (options.compare || !formats.empty()))
        throw ReaderFailure{kReaderUsage, "--raw and --force only apply to printing a report's text"};
    if (options.compare) {
        if (options.reports.size() != 2)
            throw ReaderFailure{kReaderUsage, "--compare takes two reports: OLD NEW"};
        if (formats.size() > 1 || (formats.size() == 1 && !formats.front()->writeChanges)) {
            FormatsGiven offered;
            for (const OutputFormat* format : OutputFormats())
                if (format->writeChanges)
                    offered.push_back(format);
            throw ReaderFailure{kReaderUsage, "--compare takes its two reports alone (with " +
                                                  OptionsJoined(offered, " or ") + " at most)"};
        }
    }
    if (formats.size() > 1)
        throw ReaderFailure{kReaderUsage, OptionsJoined(formats, " and ") + " cannot be combined: choose one"};
    return formats.empty() ? nullptr : formats.front();
}

}  // namespace

ReaderOptions ParseCommandLine(const std::vector<std::string>& args)
{
    ReaderOptions options;
    FormatsGiven formats;
    std::unique_ptr<CLI::App> app = MakeApp(options, formats);
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app->parse(reversed);
    } catch (const CLI::ParseError& error) {
        throw ReaderFailure{kReaderUsage, error.what()};
    }
    if (options.keyOnCommandLine)
        throw ReaderFailure{kReaderUsage,
                            "a key is never given on the command line: set DORVEX_REPORT_KEY or use --key-file FILE"};
    if (!options.help && !options.version)
        options.format = ChooseFormat(options, formats);
    return options;
}

std::string CommandLineHelp()
{
    ReaderOptions unused;
    FormatsGiven none;
    return MakeApp(unused, none)->help();
}
