/*
 * Reads one ciphered report and writes it out as text. ParseArguments turns the arguments into
 * Options, ReadReport loads the file, and FindKey picks the key from a key file, the environment
 * or a default file. The deciphered text must begin like a report unless --force is given. Unless
 * --raw is given, it is converted from the report's code page to UTF-8, then written to standard
 * output or to a file. Every failure is thrown as Failure with its exit status, and RunReader
 * turns it into a message on err and returns that status.
 */
#include "reader/reader.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "common/error.h"
#include "reader/codepage.h"
#include "report/cipher.h"

namespace {

constexpr const char* kKeyVariable = "DORVEX_REPORT_KEY";

// Only the two ways a report can begin (the header, or the error block of a failed run); the
// cipher itself cannot tell a wrong key from a right one.
constexpr std::string_view kReportBeginnings[] = {"Dorvex.exe, version ", "Unknown error:"};

constexpr const char* kUsage =
    "Usage: dorvex-read [options] REPORT\n"
    "Deciphers a report saved by Dorvex.exe and prints it as UTF-8.\n"
    "\n"
    "The report key is taken from --key-file, else from the environment variable DORVEX_REPORT_KEY,\n"
    "else from the key file of the build that made this reader, if it exists. A key is never given\n"
    "on the command line, where other users of the machine could see it.\n"
    "\n"
    "Options:\n"
    "  --key-file FILE   read the key (a GUID, XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX) from FILE\n"
    "  --codepage N      Windows code page of the report's machine (default 1252)\n"
    "  --raw             write the deciphered bytes as they are, without conversion\n"
    "  -o FILE           write to FILE instead of standard output\n"
    "  --force           write the text even when it does not look like a report\n"
    "  --help            show this text\n"
    "  --version         show the version of this reader (that of the Dorvex release it came with)\n"
    "\n"
    "Exit status: 0 done, 1 usage error, 2 report file missing or unreadable, 3 wrong key or not a\n"
    "report, 4 no key, 5 malformed key, 6 output cannot be written, 7 other failure.\n";

struct Options {
    std::string report;
    std::optional<std::string> keyFile;
    std::optional<std::string> output;
    unsigned codePage = 1252;
    bool raw = false;
    bool force = false;
    bool help = false;
    bool version = false;
};

// A failure that ends the run with its exit status and message.
struct Failure {
    // One of the ReaderExit values; RunReader returns it as the exit status.
    int status;
    std::string message;
};

std::filesystem::path PathOf(const std::string& utf8)
{
    // Builds the path from UTF-8 bytes, so non-ASCII names are read as UTF-8 whatever the
    // platform's narrow encoding is.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

unsigned ParseCodePage(const std::string& text)
{
    unsigned long value = 0;
    // The length test comes before stoul so the conversion cannot overflow. "99999999999" is
    // refused by length, "70000" passes the length test but is refused as above 65535, and "0" is
    // refused as zero.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos ||
        (value = std::stoul(text)) == 0 || value > 65535)
        throw Failure{kReaderUsage, "--codepage needs a code page number, such as 1252 (got \"" + text + "\")"};
    return static_cast<unsigned>(value);
}

Options ParseArguments(const std::vector<std::string>& args)
{
    Options options;
    bool haveReport = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the value either after "=" in the same argument ("--codepage=850" gives "850") or
        // from the next argument, which is then skipped; a missing next argument is a usage
        // failure.
        auto value = [&](const std::string& name) -> std::string {
            if (arg.size() > name.size() && arg.compare(0, name.size() + 1, name + "=") == 0)
                return arg.substr(name.size() + 1);
            if (i + 1 >= args.size())
                throw Failure{kReaderUsage, name + " needs a value"};
            return args[++i];
        };
        auto is = [&](const std::string& name) { return arg == name || arg.rfind(name + "=", 0) == 0; };

        // Once "--" is seen, every argument is a report, even one beginning with "-"; an empty
        // argument is also taken as a report. A second report is refused.
        if (optionsEnded || arg.empty() || arg[0] != '-') {
            if (haveReport)
                throw Failure{kReaderUsage, "only one report file can be read at a time"};
            options.report = arg;
            haveReport = true;
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--raw") {
            options.raw = true;
        } else if (arg == "--force") {
            options.force = true;
        } else if (is("--key-file")) {
            options.keyFile = value("--key-file");
        } else if (is("--codepage")) {
            options.codePage = ParseCodePage(value("--codepage"));
        } else if (arg == "-o") {
            options.output = value("-o");
        } else if (is("--key") || is("-k")) {
            throw Failure{kReaderUsage, "a key is never given on the command line: set " + std::string(kKeyVariable) +
                                            " or use --key-file FILE"};
        } else {
            throw Failure{kReaderUsage, "unknown option " + arg};
        }
    }
    // --help and --version need no report.
    if (!options.help && !options.version && !haveReport)
        throw Failure{kReaderUsage, "no report file given"};
    return options;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path)
{
    std::error_code error;
    // Only a regular file is read; a folder, a missing path or anything else gives nothing.
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::uintmax_t size = std::filesystem::file_size(path, error);
    std::ifstream file(path, std::ios::binary);
    if (error || !file)
        return std::nullopt;
    // The whole file is read into a string of the size found beforehand; a short read gives
    // nothing.
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!file.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return std::nullopt;
    return bytes;
}

std::string ReadReport(const std::string& name)
{
    std::error_code error;
    std::filesystem::path path = PathOf(name);
    // Separate checks give a missing file and a folder their own messages; both exit with
    // kReaderReportFile.
    if (!std::filesystem::exists(path, error))
        throw Failure{kReaderReportFile, "the report file \"" + name + "\" does not exist"};
    if (std::filesystem::is_directory(path, error))
        throw Failure{kReaderReportFile, "\"" + name + "\" is a folder, not a report file"};
    std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes)
        throw Failure{kReaderReportFile, "the report file \"" + name + "\" cannot be read"};
    return *bytes;
}

std::string Trimmed(std::string text)
{
    const char* blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    // For "  ABC\r\n", first is 2 and the last non-blank is at 4, so 3 characters starting at 2
    // give "ABC".
    return text.substr(first, text.find_last_not_of(blanks) + 1 - first);
}

std::optional<std::string> ReadKeyFile(const std::string& name)
{
    std::optional<std::string> text = ReadWholeFile(PathOf(name));
    // Surrounding blanks and line ends in the key file are dropped before the form check.
    if (text)
        return Trimmed(*text);
    return std::nullopt;
}

// The report key's form: a GUID of 36 characters, 8-4-4-4-12 upper-case hexadecimal digits.
bool IsKeyForm(std::string_view key)
{
    if (key.size() != 36)
        return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        // Hyphens sit at 8, 13, 18 and 23, splitting the 36 characters 8-4-4-4-12; lower-case
        // hexadecimal digits are refused.
        bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        char c = key[i];
        if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// The key and where it came from; the key itself never appears in a message.
std::string FindKey(const Options& options, const EnvironmentLookup& environment, const std::string& defaultKeyFile)
{
    std::string key;
    std::string source;
    if (options.keyFile) {
        std::optional<std::string> text = ReadKeyFile(*options.keyFile);
        // An unreadable --key-file ends the run; it does not fall back to the environment or the
        // default file.
        if (!text)
            throw Failure{kReaderNoKey, "the key file \"" + *options.keyFile + "\" cannot be read"};
        key = *text;
        source = "the key file \"" + *options.keyFile + "\"";
    } else if (std::optional<std::string> value = environment(kKeyVariable); value && !Trimmed(*value).empty()) {
        key = Trimmed(*value);
        source = std::string("the environment variable ") + kKeyVariable;
    } else if (std::optional<std::string> text = defaultKeyFile.empty() ? std::nullopt : ReadKeyFile(defaultKeyFile)) {
        key = *text;
        source = "the key file \"" + defaultKeyFile + "\"";
    } else {
        throw Failure{kReaderNoKey, std::string("no report key: set ") + kKeyVariable + " or use --key-file FILE"};
    }
    // The form is checked whichever source gave the key, and the message names only the source.
    if (!IsKeyForm(key))
        throw Failure{kReaderBadKey, "the key in " + source +
                                         " is malformed: a report key is a GUID of 36 upper-case hexadecimal "
                                         "characters, XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX"};
    return key;
}

bool LooksLikeReport(std::string_view text)
{
    for (std::string_view beginning : kReportBeginnings)
        if (text.substr(0, beginning.size()) == beginning)
            return true;
    return false;
}

int Run(const std::vector<std::string>& args, const EnvironmentLookup& environment, const std::string& defaultKeyFile,
        std::ostream& out, std::ostream& err)
{
    Options options = ParseArguments(args);
    // --help is answered before --version when both are given, and neither reads a report or a
    // key.
    if (options.help) {
        out << kUsage;
        return kReaderOk;
    }
    if (options.version) {
        out << "dorvex-read " << DORVEX_VERSION << "\n";
        return kReaderOk;
    }
    // The report is read before the key is looked for, so a missing report file is reported even
    // when there is no key.
    std::string cipher = ReadReport(options.report);
    std::string key = FindKey(options, environment, defaultKeyFile);
    std::string plain = DecryptReport(cipher, key, "", "SHA1");
    if (!LooksLikeReport(plain)) {
        if (!options.force)
            throw Failure{kReaderNotAReport, "\"" + options.report +
                                                 "\" does not decipher to a report: the key is wrong or the file "
                                                 "is not a Dorvex report (--force writes it anyway)"};
        // With --force, the text goes on to be converted and written, and only this warning goes
        // to err.
        err << "dorvex-read: warning: \"" << options.report
            << "\" does not decipher to a report; written anyway because of --force\n";
    }
    std::string text = plain;
    if (!options.raw) {
        try {
            text = AnsiToUtf8(plain, options.codePage);
        } catch (const Error& error) {
            // A conversion failure, such as a code page the converter does not know, ends the run
            // with the usage status.
            throw Failure{kReaderUsage, error.what()};
        }
    }

    if (!options.output) {
        out << text;
        // Flushed before the stream state is checked, so a failing write shows up here rather than
        // after the status is returned.
        out.flush();
        if (!out)
            throw Failure{kReaderOutput, "standard output cannot be written"};
        return kReaderOk;
    }
    // Opened in binary mode so line ends are written as they are; if the file cannot be opened,
    // the write below fails and is reported the same way.
    std::ofstream file(PathOf(*options.output), std::ios::binary | std::ios::trunc);
    if (!(file << text) || !file.flush())
        throw Failure{kReaderOutput, "the output file \"" + *options.output + "\" cannot be written"};
    return kReaderOk;
}

}  // namespace

int RunReader(const std::vector<std::string>& args, const EnvironmentLookup& environment,
              const std::string& defaultKeyFile, std::ostream& out, std::ostream& err)
{
    try {
        return Run(args, environment, defaultKeyFile, out, err);
    } catch (const Failure& failure) {
        err << "dorvex-read: " << failure.message << "\n";
        // Only usage failures add the pointer to --help.
        if (failure.status == kReaderUsage)
            err << "Try 'dorvex-read --help'.\n";
        return failure.status;
    } catch (const std::exception& error) {
        err << "dorvex-read: " << error.what() << "\n";
        return kReaderFailure;
    }
}
