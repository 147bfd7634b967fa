/*
 * Builds the ordered lists of rules files to apply or to check, leaving out any file already
 * listed under another spelling. Each entry keeps its path and what named it, so the first source
 * to name a file is the one recorded.
 */
#include "reader/cli/rules_files_source.h"

#include <algorithm>
#include <string_view>

#include "reader/decipher/report_file.h"

namespace {

// The same file under two spellings (a relative path, a link) is one file.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code error;
    // equivalent reports an error for a path that does not exist; the paths are then compared as
    // written.
    if (std::filesystem::equivalent(a, b, error))
        return true;
    return a == b;
}

void AddOnce(std::vector<RulesFileName>& files, const std::string& utf8, const char* givenBy)
{
    std::filesystem::path path = PathOf(utf8);
    if (std::none_of(files.begin(), files.end(), [&](const auto& file) { return SameFile(file.path, path); }))
        files.push_back({std::move(path), givenBy});
}

}  // namespace

std::vector<RulesFileName> RulesFilesToApply(const ReaderOptions& options,
                                                     const EnvironmentLookup& environment)
{
    std::vector<RulesFileName> files;
    if (std::optional<std::string> list = environment(kRulesVariable)) {
        std::string_view rest = *list;
        while (true) {
            // find gives npos when no separator is left, clamped so the last entry is taken:
            // "a::b" gives "a", an empty entry that is skipped, then "b".
            std::size_t end = std::min(rest.find(kRulesListSeparator), rest.size());
            if (end > 0)
                AddOnce(files, std::string(rest.substr(0, end)), kRulesVariable);
            if (end == rest.size())
                break;
            rest.remove_prefix(end + 1);
        }
    }
    for (const std::string& file : options.rules)
        AddOnce(files, file, "--rules");
    return files;
}

std::vector<RulesFileName> RulesFilesToCheck(const ReaderOptions& options)
{
    std::vector<RulesFileName> files;
    for (const std::string& file : options.reports)
        AddOnce(files, file, "--check-rules");
    for (const std::string& file : options.rules)
        AddOnce(files, file, "--rules");
    return files;
}
