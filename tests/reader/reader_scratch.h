#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include "reader/program/reader.h"
#include "tests/reader/json_schema_check.h"

// Report keys of the GUID form, made up for the tests: the one the reports are made with, and
// another, wrong for them.
inline const std::string kKey = "6F2C0E1A-93B4-4D5E-8A7F-0B1C2D3E4F50";
inline const std::string kOtherKey = "0B1C2D3E-93B4-4D5E-8A7F-6F2C0E1A4F50";

struct ReaderResult {
    int status;
    std::string out;
    std::string err;
};

// A scratch folder for report and key files, and dorvex-read run on them with an environment of
// the test's own and its output caught.
class ReaderScratch : public ::testing::Test {
protected:
    explicit ReaderScratch(const std::string& name)
    {
        static std::atomic<unsigned> counter{0};
        // The process id keeps two test runs at once (two build folders) out of each other's way.
        folder = std::filesystem::temp_directory_path() /
                 (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~ReaderScratch() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        std::filesystem::path path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    ReaderResult RunReaderWith(const std::vector<std::string>& args, const std::string& defaultKeyFile,
                               bool outputIsTerminal)
    {
        std::ostringstream out;
        std::ostringstream err;
        auto lookup = [this](const std::string& name) -> std::optional<std::string> {
            auto it = environment.find(name);
            return it == environment.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        int status = RunReader(args, lookup, defaultKeyFile, out, err, outputIsTerminal);
        // Whatever JSON the reader writes, on any command line, follows its schema.
        auto given = [&](std::string_view option) { return std::find(args.begin(), args.end(), option) != args.end(); };
        if (given("--json"))
            ExpectMatchesSchema(out.str(), given("--compare") ? JsonSchema::kCompare : JsonSchema::kReport);
        return {status, out.str(), err.str()};
    }

    std::filesystem::path folder;
    std::map<std::string, std::string> environment;
};
