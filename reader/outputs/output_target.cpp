#include "reader/outputs/output_target.h"

#include <random>
#include <system_error>

#include "reader/base/reader_failure.h"
#include "reader/decipher/report_file.h"
#include "reader/outputs/output_interrupt_cleanup.h"

namespace {

// The longest file name (not path) that Linux and Windows file systems take.
constexpr std::size_t kLongestName = 255;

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

// NAME.part beside the target; a short name of its own in the same folder when NAME is too long
// for the suffix, or when NAME.part is there as something other than a file (a link, which the
// write would follow).
std::filesystem::path TemporaryBeside(const std::filesystem::path& target)
{
    std::filesystem::path partial = target;
    partial += ".part";
    std::error_code error;
    auto status = std::filesystem::symlink_status(partial, error);
    bool usable = partial.filename().native().size() <= kLongestName &&
                  (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status));
    if (usable)
        return partial;
    std::random_device random;
    for (;;) {
        std::filesystem::path shorter = target.parent_path() / ("dorvex-read-" + std::to_string(random()) + ".part");
        if (!std::filesystem::exists(std::filesystem::symlink_status(shorter, error)))
            return shorter;
    }
}

}  // namespace

OutputTarget::OutputTarget(const std::optional<std::string>& file, std::ostream& out) : out_(&out)
{
    if (!file)
        return;
    name_ = "the output file \"" + *file + "\"";
    target_ = WrittenThrough(PathOf(*file), name_);
    std::error_code error;
    const auto status = std::filesystem::status(target_, error);
    const bool special = std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
    if (!special)
        partial_ = TemporaryBeside(target_);
    file_.open(special ? target_ : partial_, std::ios::binary | std::ios::trunc);
    if (!file_)
        throw ReaderFailure{kReaderOutput, name_ + " cannot be written"};
    out_ = &file_;
    if (partial_.empty())
        return;
    RemoveOnInterrupt(partial_);
    // The new text is never more readable than what it replaces; a new file gets the umask's bits.
    std::error_code kept;
    if (std::filesystem::exists(status))
        std::filesystem::permissions(partial_, status.permissions(), kept);
    if (kept) {
        file_.close();
        std::filesystem::remove(partial_, kept);
        KeepOnInterrupt();
        throw ReaderFailure{kReaderOutput, name_ + " cannot be written: its permissions cannot be kept"};
    }
}

OutputTarget::~OutputTarget()
{
    if (partial_.empty())
        return;
    file_.close();
    std::error_code ignored;
    std::filesystem::remove(partial_, ignored);
    KeepOnInterrupt();
}

void OutputTarget::Close()
{
    if (!out_->flush())
        throw ReaderFailure{kReaderOutput, name_ + " cannot be written"};
    if (partial_.empty())
        return;
    file_.close();
    std::error_code error;
    if (file_.fail())
        throw ReaderFailure{kReaderOutput, name_ + " cannot be written"};
    std::filesystem::rename(partial_, target_, error);
    if (error)
        throw ReaderFailure{kReaderOutput, name_ + " cannot be written: " + error.message()};
    partial_.clear();
    KeepOnInterrupt();
}
