/*
 * Reads a rules file whole and refuses, with a ReaderFailure of status kReaderBadRules, anything
 * that is not a regular file or cannot be read. ReadRulesFile checks the path's type before
 * opening it and checks the opened file again. It records the opened file's identity with
 * files_read and then returns its text. Every refusal goes through Refuse, which starts the
 * message with the escaped name from NameOf and ends it with where the name was given.
 */
#include "reader/rules/rules_file_read.h"

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "reader/base/control_escape.h"
#include "reader/base/files_read.h"
#include "reader/base/opened_file.h"
#include "reader/base/reader_failure.h"

namespace {

[[noreturn]] void Refuse(const RulesFileName& file, const std::string& what)
{
    std::string message = NameOf(file) + ": the rules file " + what;
    if (!file.givenBy.empty())
        message += " (named by " + file.givenBy + ")";
    throw ReaderFailure{kReaderBadRules, message};
}

// What a file that is not a regular file is, in a word.
const char* KindOf(std::filesystem::file_type type)
{
    switch (type) {
    case std::filesystem::file_type::directory: return "a folder";
    case std::filesystem::file_type::fifo: return "a FIFO";
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block: return "a device";
    case std::filesystem::file_type::socket: return "a socket";
    default: return "not a file";
    }
}

std::string Reason(int error)
{
    // generic_category turns an errno value into the standard text for it, such as ENOENT into "No
    // such file or directory".
    return std::error_code(error, std::generic_category()).message();
}

}  // namespace

std::string NameOf(const RulesFileName& file)
{
    // The path is converted to UTF-8 on every platform, and its bytes are copied into a
    // std::string for EscapeControls, so a control character in a name shows escaped in the
    // message.
    const std::u8string utf8 = file.path.u8string();
    std::string name;
    EscapeControls(std::string(utf8.begin(), utf8.end()), name, LineEnds::kEscaped);
    return name;
}

std::string ReadRulesFile(const RulesFileName& file)
{
    std::error_code error;
    // With the error_code overload, a missing or unreachable path sets error instead of throwing,
    // and so it becomes a refusal with the system's reason.
    const std::filesystem::file_status status = std::filesystem::status(file.path, error);
    if (error)
        Refuse(file, "cannot be read: " + error.message());
    if (status.type() != std::filesystem::file_type::regular)
        Refuse(file, std::string("is ") + KindOf(status.type()) + ", not a regular file");
    try {
        // The name may name another file by now: what counts is what was opened.
        OpenedFile in(file.path);
        if (in.kind() != OpenedFile::Kind::kRegular)
            Refuse(file, "is not a regular file");
        files_read::Add(in.identity(), "the rules file \"" + NameOf(file) + "\"");
        return WholeTextOf(in);
    } catch (const OpenedFile::OpenFailure&) {
        // An errno of 0 would give no reason worth showing, so EIO's text is used then.
        Refuse(file, "cannot be read: " + Reason(errno != 0 ? errno : EIO));
    } catch (const std::runtime_error&) {
        Refuse(file, "cannot be read: " + Reason(errno != 0 ? errno : EIO));
    }
}
