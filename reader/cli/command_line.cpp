/*
 * Parses the reader's command line with CLI11 into ReaderOptions. MakeApp builds an app whose
 * options write straight into a ReaderOptions and a list of the format flags given.
 * ParseCommandLine runs it, turns each parse error and a key given on the command line into a
 * usage failure, and then lets ChooseFormat check which options may go together and pick the one
 * output format. CommandLineHelp builds the same app over throwaway options only to print its
 * help.
 */
#include "reader/cli/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>

#include "reader/base/exit_status.h"
#include "reader/base/reader_failure.h"
#include "reader/cli/output_formats.h"

namespace {

#ifdef _WIN32
// The separator of DORVEX_RULES shown in the help, as PATH uses it on each platform, pasted into
// kFooter by string literal concatenation.
#define RULES_SEPARATOR ";"
#else
#define RULES_SEPARATOR ":"
#endif

constexpr const char* kDescription =
    "Deciphers a report saved by Dorvex.exe and prints it as UTF-8, or takes it apart: what is wrong on\n"
    "the machine (--findings), the report as JSON (--json), as a web page (--html), or what changed\n"
    "between two reports (--compare).";

// The exit statuses listed at the end are ReaderExit's numbers; a change to one has to be made in
// both places.
constexpr const char* kFooter =
    "The report key is taken from --key-file, else from the environment variable DORVEX_REPORT_KEY,\n"
    "else from the key file of the build that made this reader, if it exists. A key is never given\n"
    "on the command line, where other users of the machine could see it.\n"
    "\n"
    "In every text output (the text, --findings, --compare) and every message, control characters\n"
    "other than tab are shown as escapes (\\x1b, \\u009b), and so are a CR or LF that is not part of a\n"
    "report's CR LF line end (\\x0d, \\x0a) and the bidirectional controls (\\u202e); text that is not\n"
    "UTF-8 becomes U+FFFD. Nothing in a report or a file name can drive the terminal or pass for a\n"
    "line of the reader's own.\n"
    "\n"
    "A folder given as REPORT stands for every file in it and in its subfolders (links to folders are\n"
    "not followed). A REPORT that is not a regular file (a pipe, a device) is refused unopened.\n"
    "-o never names one of the reports (refused, also through a link or another path), goes through a\n"
    "link to the file it points to, and replaces a file only when everything was written, keeping\n"
    "its permission bits.\n"
    "\n"
    "Support's own rules (README.md, \"Writing a rule\") add their findings, coded \"rule:\" and the\n"
    "rule's id, to those of --findings, --json, --html and --compare. The rules applied are those of\n"
    "the files that the environment variable DORVEX_RULES lists (separated by \"" RULES_SEPARATOR "\", as in PATH),\n"
    "then those of each --rules FILE: --rules adds to the default set, it does not replace it. A file\n"
    "named twice counts once; an id given in two files is refused. All rules files are read before\n"
    "any report: one with a fault ends the run with exit status 9 and nothing written.\n"
    "\n"
#ifdef _WIN32
    "--store (reports into a SQLite or PostgreSQL database) is left out of the Windows reader: the\n"
    "Linux reader has it.\n"
#else
    "--store DEST stores every report in a database: DEST is a SQLite file (made if missing) or a\n"
    "PostgreSQL URI (postgresql://... or postgres://...; the password from PGPASSWORD, ~/.pgpass or\n"
    "PGPASSFILE, never in the URI). A report is stored once, identified by the SHA-256 of its file;\n"
    "each place it is found is recorded. One line a report on standard error (-q: none).\n"
#endif
    "\n"
    "Exit status: 0 done, 1 usage error (also -o naming a report), 2 report file missing, unreadable\n"
    "or not a regular file, 3 wrong key, not a report or empty, 4 no key, 5 malformed key, 6 output\n"
    "cannot be written, 7 other failure, 8 the report was cut short (it is written, with a warning),\n"
    "9 a rules file cannot be read or has a fault (no report was read), 10 a test of a rules file\n"
    "failed (--check-rules), 11 the store cannot be opened or written (not a database, read-only,\n"
    "another schema version, no server, refused, lost).";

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
    // Positional: each argument no option takes lands in options.reports, including the two files
    // of --compare and the rules files of --check-rules.
    app.add_option("REPORT", options.reports,
                   "the report file saved by Dorvex.exe; with --findings, --json or --html several files, or folders "
                   "of them (read with their subfolders)")
        ->type_name("FILE");
    app.add_option("--key-file", options.keyFile,
                   "read the key (a GUID, XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX) from FILE")
        ->type_name("FILE");
    // A code page outside 1 to 65535 fails CLI::Range as a parse error, so usage status 1; the
    // empty description keeps the range out of the help.
    app.add_option("--codepage", options.codePage,
                   "Windows code page of the report's machine (default: told from the report in every mode: UTF-8 "
                   "when its text is UTF-8, else its language line's code page, else 1252)")
        ->type_name("N")
        ->check(CLI::Range(1u, 65535u).description(""));
    app.add_flag("--raw", options.raw, "write the deciphered bytes as they are: no conversion, no escapes");
    app.add_option("-o,--output", options.output, "write to FILE instead of standard output")->type_name("FILE");
    app.add_flag("--force", options.force, "write the text even when it does not look like a report");
    // One flag for each entry of OutputFormats(); its callback adds the format to formats unless
    // it is already there, so a repeated flag counts once.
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
    // One file per --rules, so that a REPORT after it is never taken for a second rules file.
    app.add_option("--rules", options.rules,
                   "apply support's rules in FILE too (may be given several times; with --findings, --json, --html "
                   "or --compare)")
        ->type_name("FILE")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    // A flag, its files the REPORT arguments, as --compare's are.
    app.add_flag("--check-rules", options.checkRules,
                 "check the rules files given (and those of --rules) as one set, without reading a report: "
                 "prints \"ok, N rules\" or what is wrong (exit status 9)")
        ->option_text("FILE...");
#ifndef _WIN32
    // Declared only off Windows: there --store is an unknown option, a parse error, and
    // options.store is never set.
    app.add_option("--store", options.store,
                   "store the reports (files or folders) in DEST: a SQLite database file or a PostgreSQL URI")
        ->type_name("DEST")
        ->expected(1)
        ->allow_extra_args(false);
#endif
    // ChooseFormat refuses -q unless --store or --check-rules is given.
    app.add_flag("-q,--quiet", options.quiet, "with --store: no line a report on standard error");
    // No group: not shown in the help.
    app.add_option("-k,--key", options.keyOnCommandLine)->group("");
}

// The app keeps references to options and formats, so both must outlive it; each call builds a
// fresh app.
std::unique_ptr<CLI::App> MakeApp(ReaderOptions& options, FormatsGiven& formats)
{
    auto app = std::make_unique<CLI::App>(kDescription, "dorvex-read");
    app->footer(kFooter);
    DefineOptions(*app, options, formats);
    return app;
}

// Joins the formats' option names: formats A and B with " and " give "A and B"; no formats give an
// empty string.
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
    // Checked first, since --check-rules reads no report: it refuses every option that shapes a
    // report's output, and no format is chosen.
    if (options.checkRules) {
        if (options.compare || !formats.empty() || options.raw || options.force || options.output || options.store)
            throw ReaderFailure{kReaderUsage, "--check-rules takes rules files alone (and --rules)"};
        // Its rules files come as REPORT arguments or through --rules, and at least one of the two
        // has to be given.
        if (options.reports.empty() && options.rules.empty())
            throw ReaderFailure{kReaderUsage, "--check-rules takes one rules file or more"};
        return nullptr;
    }
    // --store writes no text, so a format, --compare, --raw, --force or -o is a usage error, while
    // --rules, --codepage and -q are allowed.
    if (options.store) {
        if (options.compare || !formats.empty() || options.raw || options.force || options.output)
            throw ReaderFailure{kReaderUsage, "--store takes reports and folders alone (with --rules, --codepage, -q)"};
        if (options.reports.empty())
            throw ReaderFailure{kReaderUsage, "--store takes one report or folder or more"};
        return nullptr;
    }
    // Neither --check-rules nor --store is given past this point, so -q has nothing to apply to.
    if (options.quiet)
        throw ReaderFailure{kReaderUsage, "-q applies to --store"};
    // --rules needs an output that shows findings: --compare or a format flag, never the plain
    // text.
    if (!options.rules.empty() && !options.compare && formats.empty())
        throw ReaderFailure{kReaderUsage, "--rules applies to --findings, --json, --html, --compare and --store"};
    // --raw and --force apply only to the plain text, the case with no format and no --compare.
    if ((options.raw || options.force) && (options.compare || !formats.empty()))
        throw ReaderFailure{kReaderUsage, "--raw and --force only apply to printing a report's text"};
    if (options.compare) {
        if (options.reports.size() != 2)
            throw ReaderFailure{kReaderUsage, "--compare takes two reports: OLD NEW"};
        // --compare allows at most one format, and only one whose writeChanges is set; the message
        // names every such format of the table, joined by " or ".
        if (formats.size() > 1 || (formats.size() == 1 && !formats.front()->writeChanges)) {
            FormatsGiven offered;
            for (const OutputFormat* format : OutputFormats())
                if (format->writeChanges)
                    offered.push_back(format);
            throw ReaderFailure{kReaderUsage, "--compare takes its two reports alone (with " +
                                                  OptionsJoined(offered, " or ") + " at most)"};
        }
    }
    // Two format flags A and B without --compare give "A and B cannot be combined: choose one".
    if (formats.size() > 1)
        throw ReaderFailure{kReaderUsage, OptionsJoined(formats, " and ") + " cannot be combined: choose one"};
    // nullptr here means printing the report's text; in the --check-rules and --store branches it
    // means that no format applies.
    return formats.empty() ? nullptr : formats.front();
}

}  // namespace

ReaderOptions ParseCommandLine(const std::vector<std::string>& args)
{
    ReaderOptions options;
    // Filled by the flag callbacks during parse and read only by ChooseFormat.
    FormatsGiven formats;
    std::unique_ptr<CLI::App> app = MakeApp(options, formats);
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app->parse(reversed);
    } catch (const CLI::ParseError& error) {
        // Every CLI11 parse error, such as an unknown option or a code page out of range, becomes
        // status 1 with CLI11's own message.
        throw ReaderFailure{kReaderUsage, error.what()};
    }
    // The hidden -k is checked before help or version, so a key given there refuses the run
    // whatever else is given.
    if (options.keyOnCommandLine)
        throw ReaderFailure{kReaderUsage,
                            "a key is never given on the command line: set DORVEX_REPORT_KEY or use --key-file FILE"};
    // Help and version skip ChooseFormat, so -h or --version is answered even beside options that
    // would be refused together.
    if (!options.help && !options.version)
        options.format = ChooseFormat(options, formats);
    return options;
}

// Builds an app over throwaway options only to render the help: description, options and kFooter.
std::string CommandLineHelp()
{
    ReaderOptions unused;
    FormatsGiven none;
    return MakeApp(unused, none)->help();
}
