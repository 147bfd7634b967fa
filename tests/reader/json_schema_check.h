#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#ifdef DORVEX_JSON_VALIDATOR
#include <unistd.h>
#endif

// Every JSON line the tests see is checked against the schema in docs/ that its output follows,
// by tests/support/validate-json.py with Debian's python3-jsonschema (scripts/install-deps.sh).
// Native build only: the Windows tests run under Wine, where there is no Python.
enum class JsonSchema { kReport, kCompare };

inline void ExpectMatchesSchema(std::string_view jsonLines, JsonSchema schema)
{
#ifdef DORVEX_JSON_VALIDATOR
    if (jsonLines.empty())
        return;
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path input = std::filesystem::temp_directory_path() /
                                        ("dorvex-json-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(counter++) + ".jsonl");
    std::ofstream(input, std::ios::binary) << jsonLines;
    const char* file = schema == JsonSchema::kReport ? "report.schema.json" : "compare.schema.json";
    // Debian's python3 by its path: another python3 on PATH (pyenv's) lacks Debian's modules.
    const std::string command = "/usr/bin/python3 '" DORVEX_JSON_VALIDATOR "' '" DORVEX_SCHEMA_DIR "/" +
                                std::string(file) + "' < '" + input.string() + "' 2>&1";
    std::string output;
    int status = -1;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        status = ::pclose(pipe);
    }
    std::filesystem::remove(input);
    EXPECT_EQ(status, 0) << "JSON not as " << file << " says (python3-jsonschema installed?):\n"
                         << output << "in:\n"
                         << jsonLines.substr(0, 2000);
#else
    (void)jsonLines;
    (void)schema;
#endif
}
