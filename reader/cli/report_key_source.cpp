/*
 * Finds the report key from --key-file, else the DORVEX_REPORT_KEY environment variable, else a
 * default key file, then checks that it has the GUID form. Key files are read whole, stripped of a
 * UTF-8 byte-order mark and trimmed of blanks. A missing or unreadable source gives ReaderFailure
 * with kReaderNoKey, and a UTF-16 file or a malformed key gives kReaderBadKey. Messages name the
 * source, never the key.
 */
#include "reader/cli/report_key_source.h"

#include <filesystem>
#include <stdexcept>
#include <optional>
#include <string_view>

#include "reader/base/files_read.h"
#include "reader/base/opened_file.h"
#include "reader/base/reader_failure.h"

namespace {

constexpr const char* kKeyVariable = "DORVEX_REPORT_KEY";

// Notepad and other Windows editors may begin a saved file with a byte-order mark.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16Marks[] = {"\xFF\xFE", "\xFE\xFF"};

std::string Trimmed(std::string_view text)
{
    const char* blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    // Example: "  AB \r\n" has first = 2 and last non-blank = 3, so the length is 3 + 1 - 2 = 2,
    // giving "AB".
    return std::string(text.substr(first, text.find_last_not_of(blanks) + 1 - first));
}

std::optional<std::string> ReadKeyFile(const std::string& name)
{
    std::string text;
    // Open and read failures both give nothing, so the caller reports the file as unreadable
    // rather than passing the exception on.
    try {
        OpenedFile file(std::filesystem::path(std::u8string(name.begin(), name.end())));
        // A directory or device counts as unreadable, not as an error of its own.
        if (file.kind() != OpenedFile::Kind::kRegular)
            return std::nullopt;
        // No output may replace the key file, whatever it was named on the command line.
        files_read::Add(file.identity(), "the key file \"" + name + "\"");
        text = WholeTextOf(file);
    } catch (const OpenedFile::OpenFailure&) {
        return std::nullopt;
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
    std::string_view key = text;
    if (key.substr(0, kUtf8Mark.size()) == kUtf8Mark)
        key.remove_prefix(kUtf8Mark.size());
    // Checked after any UTF-8 mark is removed, a UTF-16 file fails as kReaderBadKey with its own
    // message instead of as a malformed key.
    for (std::string_view mark : kUtf16Marks)
        if (key.substr(0, mark.size()) == mark)
            throw ReaderFailure{kReaderBadKey, "the key file \"" + name +
                                                   "\" is UTF-16 (it begins with a UTF-16 byte-order mark): save "
                                                   "it as UTF-8 or ANSI text"};
    // A final newline is dropped here; an all-blank file gives an empty key, which IsKeyForm then
    // refuses.
    return Trimmed(key);
}

// The report key's form: a GUID of 36 characters, 8-4-4-4-12 upper-case hexadecimal digits.
bool IsKeyForm(std::string_view key)
{
    if (key.size() != 36)
        return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        // Hyphens sit at offsets 8, 13, 18 and 23, and every other character must be 0-9 or A-F,
        // so lower-case hex is refused.
        bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        char c = key[i];
        if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

}  // namespace

std::string FindReportKey(const ReaderOptions& options, const EnvironmentLookup& environment,
                          const std::string& defaultKeyFile)
{
    std::string key;
    std::string source;
    // An explicit --key-file wins even when the variable is set, and its failure is fatal rather
    // than falling through.
    if (options.keyFile) {
        std::optional<std::string> text = ReadKeyFile(*options.keyFile);
        if (!text)
            throw ReaderFailure{kReaderNoKey, "the key file \"" + *options.keyFile + "\" cannot be read"};
        key = *text;
        source = "the key file \"" + *options.keyFile + "\"";
    } else if (std::optional<std::string> value = environment(kKeyVariable); value && !Trimmed(*value).empty()) {
        key = Trimmed(*value);
        source = std::string("the environment variable ") + kKeyVariable;
    } else if (std::optional<std::string> text = defaultKeyFile.empty() ? std::nullopt : ReadKeyFile(defaultKeyFile)) {
        key = *text;
        source = "the key file \"" + defaultKeyFile + "\"";
    } else {
        throw ReaderFailure{kReaderNoKey, std::string("no report key: set ") + kKeyVariable + " or use --key-file FILE"};
    }
    if (!IsKeyForm(key))
        throw ReaderFailure{kReaderBadKey, "the key in " + source +
                                               " is malformed: a report key is a GUID of 36 upper-case hexadecimal "
                                               "characters, XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX"};
    return key;
}
