#include "reader/outputs/output_target.h"

#include <system_error>

#include "reader/base/reader_failure.h"
#include "reader/decipher/report_file.h"

OutputTarget::OutputTarget(const std::optional<std::string>& file, std::ostream& out) : out_(&out)
{
    if (!file)
        return;
    name_ = "the output file \"" + *file + "\"";
    target_ = PathOf(*file);
    std::error_code error;
    const auto status = std::filesystem::status(target_, error);
    const bool special = std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
    if (!special) {
        partial_ = target_;
        partial_ += ".part";
    }
    file_.open(special ? target_ : partial_, std::ios::binary | std::ios::trunc);
    if (!file_)
        throw ReaderFailure{kReaderOutput, name_ + " cannot be written"};
    out_ = &file_;
}

OutputTarget::~OutputTarget()
{
    if (partial_.empty())
        return;
    file_.close();
    std::error_code ignored;
    std::filesystem::remove(partial_, ignored);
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
}
