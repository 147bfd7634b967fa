/*
 * Refuses an -o that is one of the given reports before anything is written, comparing the files
 * the paths resolve to rather than their text.
 */
#include "reader/outputs/same_file_check.h"

#include <filesystem>
#include <system_error>

#include "reader/base/reader_failure.h"
#include "reader/decipher/report_file.h"

void RefuseOutputOverReport(const std::optional<std::string>& output, const std::vector<std::string>& reports)
{
    if (!output)
        return;
    for (const std::string& report : reports) {
        std::error_code error;  // either missing: not the same file
        // An error from equivalent, such as a missing path, leaves the result false, so the loop
        // just moves on.
        if (std::filesystem::equivalent(PathOf(*output), PathOf(report), error))
            throw ReaderFailure{kReaderUsage, "the output file \"" + *output + "\" is the report \"" + report +
                                                  "\": it would be replaced; choose another -o"};
    }
}
