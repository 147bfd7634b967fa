#include "reader/outputs/output_target.h"

#include <ext/stdio_filebuf.h>

#include <cstdio>
#include <random>
#include <system_error>

#include "reader/base/files_read.h"
#include "reader/base/reader_failure.h"
#include "reader/decipher/report_file.h"
#include "reader/outputs/output_new_file.h"
#include "reader/outputs/output_interrupt_cleanup.h"

namespace {

// The longest file name (not path) that Linux and Windows file systems take.
constexpr std::size_t kLongestName = 255;
// Fresh names tried before the folder is taken to be unwritable.
constexpr int kNameTries = 100;

// -o through a link writes the file it points to, and keeps the link.
std::filesystem::path WrittenThrough(const std::filesystem::path& named, const std::string& name)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(named, error)))
        return named;
    std::filesystem::path target = std::filesystem::canonical(named, error);
    if (error)
        throw ReaderFailure{kReaderOutput, name + " is a link to nothing: it is not written"};
    return target;
}

// A fresh name beside the target: NAME.<random>.part, shorter when NAME is too long for the suffix.
std::filesystem::path FreshNameBeside(const std::filesystem::path& target, unsigned number)
{
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", number);
    std::filesystem::path partial = target;
    partial += std::string(".") + digits + ".part";
    if (partial.filename().native().size() <= kLongestName)
        return partial;
    return target.parent_path() / (std::string("dorvex-read-") + digits + ".part");
}

}  // namespace

OutputTarget::OutputTarget(const std::optional<std::string>& file, std::ostream& out, NameNumbers numbers)
    : out_(&out)
{
    if (!file)
        return;
    name_ = "the output file \"" + *file + "\"";
    target_ = WrittenThrough(PathOf(*file), name_);
    RefuseFileRead();
    std::error_code error;
    const auto status = std::filesystem::status(target_, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        buffer_ = std::make_unique<std::filebuf>();
        if (!buffer_->open(target_, std::ios::out | std::ios::binary | std::ios::trunc))
            throw ReaderFailure{kReaderOutput, name_ + " cannot be written"};
    } else {
        CreateTemporary(numbers);
    }
    file_.rdbuf(buffer_.get());
    out_ = &file_;
}

void OutputTarget::CreateTemporary(const NameNumbers& numbers)
{
    std::random_device random;
    for (int tries = 0; tries < kNameTries; ++tries) {
        const unsigned number = numbers ? numbers() : static_cast<unsigned>(random());
        std::filesystem::path partial = FreshNameBeside(target_, number);
        std::optional<int> handle;
        try {
            handle = CreateNewFile(partial);
        } catch (const std::system_error&) {
            throw ReaderFailure{kReaderOutput, name_ + " cannot be written"};
        }
        if (!handle)
            continue;  // taken, by whoever: left alone
        partial_ = partial;
        RemoveOnInterrupt(partial_);
        buffer_ = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(*handle, std::ios::out | std::ios::binary);
        return;
    }
    throw ReaderFailure{kReaderOutput, name_ + " cannot be written: no fresh name for its temporary file"};
}

void OutputTarget::RefuseFileRead() const
{
    std::optional<FileIdentity> identity = IdentityOf(target_);
    if (!identity)
        return;
    if (std::optional<std::string> read = files_read::Which(*identity))
        throw ReaderFailure{kReaderUsage, name_ + " is " + *read + ": it would be replaced; choose another -o"};
}

OutputTarget::~OutputTarget()
{
    if (partial_.empty())
        return;
    buffer_.reset();
    std::error_code ignored;
    std::filesystem::remove(partial_, ignored);
    KeepOnInterrupt();
}

void OutputTarget::Close()
{
    if (!out_->flush())
        throw ReaderFailure{kReaderOutput, name_ + " cannot be written"};
    if (!buffer_)
        return;
    const bool closed = buffer_->close() != nullptr;
    if (!closed)
        throw ReaderFailure{kReaderOutput, name_ + " cannot be written"};
    if (partial_.empty())
        return;
    // A report read since the output was opened may be the target.
    RefuseFileRead();
    // The new text is never more readable than what it replaces; a new file gets the umask's bits.
    std::error_code error;
    const auto status = std::filesystem::status(target_, error);
    const auto permissions =
        std::filesystem::is_regular_file(status) ? status.permissions() : PermissionsOfNewFile();
    std::filesystem::permissions(partial_, permissions, error);
    if (error)
        throw ReaderFailure{kReaderOutput, name_ + " cannot be written: its permissions cannot be kept"};
    std::filesystem::rename(partial_, target_, error);
    if (error)
        throw ReaderFailure{kReaderOutput, name_ + " cannot be written: " + error.message()};
    partial_.clear();
    KeepOnInterrupt();
}
