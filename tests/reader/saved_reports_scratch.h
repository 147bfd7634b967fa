#pragma once
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "report/cipher.h"
#include "tests/reader/reader_scratch.h"

// What follows a usage error's message.
inline const std::string kUsageHint = "Try 'dorvex-read --help'.\n";

// A scratch folder where reports are saved enciphered, as the program writes them, and the reader
// run on them with the right key in its environment.
class SavedReportsScratch : public ReaderScratch {
protected:
    explicit SavedReportsScratch(const std::string& name) : ReaderScratch(name)
    {
        environment = {{"DORVEX_REPORT_KEY", kKey}};
    }

    std::string Save(const std::string& name, const std::string& plain, const std::string& key = kKey)
    {
        std::filesystem::create_directories((folder / name).parent_path());
        return WriteFile(name, EncryptReport(plain, key, "", "SHA1"));
    }

    ReaderResult Run(const std::vector<std::string>& args, const std::string& defaultKeyFile = "")
    {
        return RunReaderWith(args, defaultKeyFile, false);
    }

    static std::string ReadAll(const std::filesystem::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    // Every file below the scratch folder, by its path below it.
    std::vector<std::string> Files()
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (!entry.is_directory())
                names.push_back(entry.path().lexically_relative(folder).generic_string());
        std::sort(names.begin(), names.end());
        return names;
    }
};
