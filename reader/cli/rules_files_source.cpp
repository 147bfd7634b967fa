#include "reader/cli/rules_files_source.h"

#include <algorithm>
#include <string_view>

#include "reader/decipher/report_file.h"

namespace {

// The same file under two spellings (a relative path, a link) is one file.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error))
        return true;
    return a == b;
}

void AddOnce(std::vector<std::filesystem::path>& files, const std::string& utf8)
{
    std::filesystem::path path = PathOf(utf8);
    if (std::none_of(files.begin(), files.end(), [&](const auto& file) { return SameFile(file, path); }))
        files.push_back(std::move(path));
}

}  // namespace

std::vector<std::filesystem::path> RulesFilesToApply(const ReaderOptions& options,
                                                     const EnvironmentLookup& environment)
{
    std::vector<std::filesystem::path> files;
    if (std::optional<std::string> list = environment(kRulesVariable)) {
        std::string_view rest = *list;
        while (true) {
            std::size_t end = std::min(rest.find(kRulesListSeparator), rest.size());
            if (end > 0)
                AddOnce(files, std::string(rest.substr(0, end)));
            if (end == rest.size())
                break;
            rest.remove_prefix(end + 1);
        }
    }
    for (const std::string& file : options.rules)
        AddOnce(files, file);
    return files;
}

std::vector<std::filesystem::path> RulesFilesToCheck(const ReaderOptions& options)
{
    std::vector<std::filesystem::path> files;
    for (const std::vector<std::string>* given : {&options.reports, &options.rules})
        for (const std::string& file : *given)
            AddOnce(files, file);
    return files;
}
