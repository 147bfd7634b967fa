/*
 * Gives the fuzz targets a scratch folder, the fixed report, enciphering with the fuzz key and an
 * in-process run of the reader. ScratchFile makes the folder on its first call as a function-local
 * static, so it is removed at normal process exit. RunDorvexRead captures output and error in
 * string streams, requires a status from 0 to 9 and checks that the error text is visible.
 */
#include "fuzz/fuzz_reader.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "fuzz/output_checks.h"
#include "reader/program/reader.h"
#include "report/cipher.h"
#include "tests/reader/report_samples.h"

namespace {

class ScratchFolder {
public:
    ScratchFolder()
        : path_(std::filesystem::temp_directory_path() / ("dorvex-fuzz-" + std::to_string(::getpid())))
    {
        // Clears a folder left by an earlier process with the same id before it is reused.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder()
    {
        // The error_code overload keeps the destructor from throwing during exit.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

std::string FixedReportText()
{
    return samples::Complete();
}

std::string Enciphered(std::string_view plain)
{
    return EncryptReport(plain, kFuzzKey, "", "SHA1");
}

std::string ScratchFile(const std::string& name, std::string_view bytes)
{
    static ScratchFolder folder;
    const std::filesystem::path path = folder.path() / name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    Require(file.good(), "the scratch file could not be written", path.string());
    return path.string();
}

ReaderRun RunDorvexRead(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    // The reader sees only DORVEX_REPORT_KEY; every other variable reads as unset.
    auto environment = [](const std::string& name) -> std::optional<std::string> {
        if (name == "DORVEX_REPORT_KEY")
            return kFuzzKey;
        return std::nullopt;
    };
    int status = RunReader(args, environment, "", out, err, false);
    Require(status >= 0 && status <= 9, "an exit status the README does not list", std::to_string(status));
    // Standard error holds only the reader's messages, made visible as every text output is.
    CheckVisibleText(err.str(), "standard error");
    return {status, out.str(), err.str()};
}
