#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "reader/findings/findings.h"
#include "reader/parse/report_parse.h"
#include "reader/rules/rules_file.h"
#include "reader/rules/rules_match.h"
#include "tests/reader/report_samples.h"

// Rules matched against report texts put together from the samples: a table of cases per kind of
// condition, each through CompileRules and MatchRules as a run would.
namespace rule_cases {

using namespace samples;

// A rule finding as the tests compare it.
struct Expected {
    std::string code;
    std::string message;
    std::vector<std::size_t> lines;
    bool operator==(const Expected&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Expected& e)
{
    out << e.code << " \"" << e.message << "\" @";
    for (std::size_t line : e.lines)
        out << " " << line;
    return out;
}

inline std::vector<Expected> Matched(const std::string& rules, const std::string& report)
{
    ParsedReport parsed = ParseReport(report);
    std::vector<Expected> found;
    for (const Finding& rule : MatchRules(CompileRules(rules, "test.toml"), parsed, DeriveFindings(parsed))) {
        Expected e{rule.code, rule.message, {}};
        for (const ReportLine& line : rule.lines)
            e.lines.push_back(line.number);
        found.push_back(e);
    }
    return found;
}

// A report of the imagined machine with some of its stages replaced. Lines: header 1-14, products
// 15-19 (the product at 17), write tests 20-70, VirtualStore 71-76 (its outcome at 72), settings
// files from 77 (the first file's name at 79, its text from 81).
struct Parts {
    std::string header = Header();
    std::string products = kProducts;
    std::string writeTests = kWriteTests;
    std::string settings = kSettings;
    std::string scanLists = "";  // the "-DLL"/"-EXE" lines after "Scanning..."
    bool complete = true;

    std::string Text() const
    {
        std::string scan = "Scanning...\r\n" + scanLists;
        if (!complete)
            scan.resize(scan.size() - 2);  // the last line not ended: the report is cut short
        return header + products + writeTests + kVirtualStoreDeleted + settings + scan;
    }
};

inline std::string Scan(std::vector<std::string_view> dlls, std::vector<std::string_view> exes = {})
{
    std::vector<std::string_view> lines{"-DLL  "};
    lines.insert(lines.end(), dlls.begin(), dlls.end());
    lines.push_back("-EXE  ");
    lines.insert(lines.end(), exes.begin(), exes.end());
    return Lines(lines);
}

// The settings stage with one file; its text begins at line 81.
inline std::string Settings(std::string_view name, std::vector<std::string_view> text)
{
    std::string frame(name.size(), '*');
    std::vector<std::string_view> lines{"[Read ini files]", frame, name, frame};
    lines.insert(lines.end(), text.begin(), text.end());
    lines.push_back("");
    lines.push_back("");
    return Lines(lines);
}

// The standard report with one of its parts replaced.
inline std::string Report(std::string Parts::*part, std::string text)
{
    Parts parts;
    parts.*part = std::move(text);
    return parts.Text();
}

inline std::string WithProduct(std::string_view version)
{
    return Report(
        &Parts::products,
        Lines({"[Check program versions]", "CSIDL_PROGRAM_FILESX86 =  C:\\Program Files (x86)",
               "-Found C:\\Program Files (x86)\\Velmora\\Lumentra.exe, version " + std::string(version), "", ""}));
}

inline std::string LibraryRule(std::string_view condition, std::string_view message = "{name} {version} in {folder}")
{
    return "[[rule]]\nid = \"r\"\nseverity = \"warning\"\nmessage = \"" + std::string(message) +
           "\"\nlibrary = " + std::string(condition) + "\n";
}

inline std::string Rule(std::string_view conditions, std::string_view message = "hit")
{
    return "[[rule]]\nid = \"r\"\nseverity = \"info\"\nmessage = '" + std::string(message) + "'\n" +
           std::string(conditions) + "\n";
}

// The scan lists begin at line 86 ("Scanning..." at 85, "-DLL  " at 86 when the settings are
// the standard ones).
inline constexpr std::size_t kFirstDll = 87;

struct MatchCase {
    const char* name;
    std::string rules;
    std::string report;
    std::vector<Expected> expected;
};

class RuleMatching : public ::testing::TestWithParam<MatchCase> {};

}  // namespace rule_cases
