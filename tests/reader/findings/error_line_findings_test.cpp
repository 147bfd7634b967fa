/*
 * Checks how scan error lines and lines without a file version are folded into findings. Each case
 * appends its error lines to a fixed sample report, so the first one lands on kFirstErrorLine. The
 * report is then parsed and rendered both as --findings text and as the JSON line. The case table
 * from Cases() drives the first test, which compares the rendered text and each finding's evidence
 * numbers. The second test checks that only each group's first line keeps a quoted text, while
 * EvidenceTexts still reads back every line.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "reader/findings/error_line_findings.h"
#include "reader/findings/findings.h"
#include "reader/findings/keyed_evidence.h"
#include "reader/outputs/findings_text.h"
#include "reader/outputs/json_output.h"
#include "reader/parse/report_parse.h"
#include "tests/reader/json_schema_check.h"
#include "tests/reader/quoted_findings.h"
#include "tests/reader/report_samples.h"

using namespace samples;

namespace {

// A scan of no library and no program; the error lines follow from line kFirstErrorLine on.
constexpr std::size_t kFirstErrorLine = 82;

std::string WithErrorLines(const std::vector<std::string>& errorLines)
{
    std::string text = Header() + kProducts + kWriteTests + kVirtualStoreNone + "[Read ini files]\r\n" +
                       Lines({"Scanning...", "-DLL  ", "-EXE  ", "", ""});
    for (const std::string& line : errorLines)
        text += line + "\r\n";
    return text;
}

// For example, Folder("C:\\A", "Access is denied.") gives "-Error scanning directory C:\A\*:
// Access is denied.", where the text after the colon is the message that groups are formed by.
std::string Folder(const std::string& folder, const std::string& message)
{
    return "-Error scanning directory " + folder + "\\*: " + message;
}

// NoVersion("C:\\X\\OBI32.DLL") gives the line that yields a component-without-version finding for
// that path.
std::string NoVersion(const std::string& path)
{
    return "-Unable to get file version of " + path;
}

// The --findings text after the header's lines.
std::string FindingsText(const std::string& text)
{
    // Everything up to and including the first "time :\n" is cut away, so the expected texts only
    // need to spell out the findings.
    const ParsedReport report = ParseReport(text);
    std::ostringstream out;
    WriteFindingsText(out, "Dorvex.log", report, QuotedFindings(report, text));
    const std::string whole = out.str();
    const std::string headerEnd = "time :\n";
    return whole.substr(whole.find(headerEnd) + headerEnd.size());
}

// Each finding of the JSON line with its code and evidence.
nlohmann::json JsonEvidence(const std::string& text)
{
    // The JSON line is checked against the report schema before it is parsed. Only each finding's
    // code and lines are kept, so the comparison ignores messages and severities.
    const ParsedReport report = ParseReport(text);
    std::ostringstream out;
    WriteJsonLine(out, "Dorvex.log", report, DeriveFindings(report));
    ExpectMatchesSchema(out.str(), JsonSchema::kReport);
    const nlohmann::json object = nlohmann::json::parse(out.str());
    nlohmann::json evidence = nlohmann::json::array();
    for (const nlohmann::json& finding : object["findings"])
        evidence.push_back({{"code", finding["code"]}, {"lines", finding["lines"]}});
    return evidence;
}

// The line has a twelve-space indent and no line end: callers append either "\n" or a Counted
// suffix and then "\n".
std::string LineText(std::size_t number, const std::string& text)
{
    return "            line " + std::to_string(number) + ": " + text;
}

// Counted(3, "message") gives "  (3 lines with this message)". It follows only a shown line whose
// group holds more than one line.
std::string Counted(std::size_t count, const char* groupedBy)
{
    return "  (" + std::to_string(count) + " lines with this " + std::string(groupedBy) + ")";
}

// Follows the count text, as in "3 folders or drives" + kScanErrorsMessage.
const std::string kScanErrorsMessage =
    " could not be scanned completely: libraries and programs there may be missing from the lists.\n";

// The warning text given for a single library, followed by its one evidence line.
std::string NoVersionMessage(const std::string& path)
{
    return "  warning component-without-version: The library " + path +
           " has no readable version information: it may be damaged or not the genuine component.\n";
}

// The name feeds SCOPED_TRACE. errorLines are appended in order, so errorLines[k] is report line
// kFirstErrorLine + k.
struct Case {
    const char* name;
    std::vector<std::string> errorLines;  // from line kFirstErrorLine on
    std::string findings;                 // the --findings text after the header
    // Each finding's code and evidence line numbers: the JSON gives each with the report's own text.
    std::vector<std::pair<std::string, std::vector<std::size_t>>> evidence;
};

// Range(82, 3) gives {82, 83, 84}.
std::vector<std::size_t> Range(std::size_t first, std::size_t count)
{
    std::vector<std::size_t> numbers;
    for (std::size_t i = 0; i < count; ++i)
        numbers.push_back(first + i);
    return numbers;
}

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    const std::string denied = "Access is denied.";
    // The fault: every scan error line was quoted on its own, a million lines a million quotes.
    cases.push_back({"one message over a run of lines: its first line, the others counted",
                     {Folder("C:\\A", denied), Folder("C:\\B", denied), Folder("C:\\C", denied)},
                     "  info    scan-errors: 3 folders or drives" + kScanErrorsMessage +
                         LineText(82, Folder("C:\\A", denied)) + Counted(3, "message") + "\n" +
                         "            ... and 2 more lines\n",
                     {{"scan-errors", {82, 83, 84}}}});
    cases.push_back({"messages interleaved: each one's first line, the drive's too",
                     {Folder("C:\\A", denied), "-Error scanning drive E:\\: The device is not ready",
                      Folder("C:\\B", denied), Folder("C:\\C", "The system cannot find the path specified.")},
                     "  info    scan-errors: 4 folders or drives" + kScanErrorsMessage +
                         LineText(82, Folder("C:\\A", denied)) + Counted(2, "message") + "\n" +
                         LineText(83, "-Error scanning drive E:\\: The device is not ready") + "\n" +
                         LineText(85, Folder("C:\\C", "The system cannot find the path specified.")) + "\n" +
                         "            ... and 1 more line\n",
                     {{"scan-errors", {82, 83, 84, 85}}}});
    // Lines of other kinds break the runs of numbers: each text read back must still be its own
    // line's.
    cases.push_back({"runs broken by lines of other kinds",
                     {Folder("C:\\A", denied), NoVersion("C:\\X\\OBI32.DLL"), Folder("C:\\B", denied),
                      NoVersion("C:\\Z\\A.DLL"), Folder("C:\\C", denied), NoVersion("C:\\Y\\YEX.DLL"),
                      "-Error scanning directory C:\\Users\\ann\\AppData\\Roaming\\Velmora\\*.ini: Cannot open file"},
                     NoVersionMessage("C:\\X\\OBI32.DLL") + LineText(83, NoVersion("C:\\X\\OBI32.DLL")) + "\n" +
                         NoVersionMessage("C:\\Z\\A.DLL") + LineText(85, NoVersion("C:\\Z\\A.DLL")) + "\n" +
                         NoVersionMessage("C:\\Y\\YEX.DLL") + LineText(87, NoVersion("C:\\Y\\YEX.DLL")) + "\n" +
                         "  warning settings-file-error: The settings files could not all be read: Cannot open file. "
                         "The file named last in the settings files and those after it are missing from the "
                         "report.\n" +
                         LineText(88, "-Error scanning directory C:\\Users\\ann\\AppData\\Roaming\\Velmora\\*.ini: "
                                      "Cannot open file") +
                         "\n" + "  info    scan-errors: 3 folders or drives" + kScanErrorsMessage +
                         LineText(82, Folder("C:\\A", denied)) + Counted(3, "message") + "\n" +
                         "            ... and 2 more lines\n",
                     {{"component-without-version", {83}},
                      {"component-without-version", {85}},
                      {"component-without-version", {87}},
                      {"settings-file-error", {88}},
                      {"scan-errors", {82, 84, 86}}}});

    // The fault: each line without version was a finding of its own, a million lines a million
    // findings. Past the bound they are one, grouped by the library's name without case.
    std::vector<std::string> manyWithoutVersion;
    // The loop bound is inclusive, giving kSeparateFindingsMost + 1 lines, one past the bound.
    // Multiples of 3 get YEX.DLL and the rest obi32.dll. The count 7 below is the number of
    // multiples of 3 from 0 to the bound.
    for (std::size_t i = 0; i <= kSeparateFindingsMost; ++i)
        manyWithoutVersion.push_back(NoVersion("C:\\F" + std::to_string(i) + (i % 3 ? "\\obi32.dll" : "\\YEX.DLL")));
    manyWithoutVersion.push_back(Folder("C:\\A", denied));
    const std::size_t withoutVersion = kSeparateFindingsMost + 1;
    // The groups are YEX.DLL, first seen at 82, and obi32.dll, first seen at 83. Each is shown
    // once, and the other withoutVersion - 2 lines are folded.
    cases.push_back({"more libraries without version than findings of their own: one finding by name",
                     manyWithoutVersion,
                     "  warning component-without-version: " + std::to_string(withoutVersion) +
                         " libraries have no readable version information: they may be damaged or not the genuine "
                         "components.\n" +
                         LineText(82, manyWithoutVersion[0]) + Counted(7, "name") + "\n" +
                         LineText(83, manyWithoutVersion[1]) + Counted(withoutVersion - 7, "name") + "\n" +
                         "            ... and " + std::to_string(withoutVersion - 2) + " more lines\n" +
                         "  info    scan-errors: 1 folder or drive" + kScanErrorsMessage +
                         LineText(82 + withoutVersion, Folder("C:\\A", denied)) + "\n",
                     {{"component-without-version", Range(82, withoutVersion)},
                      {"scan-errors", {82 + withoutVersion}}}});
    // Exactly the bound and no folder line: each library stays a finding of its own, with no count
    // and no folding.
    std::vector<std::string> justEnough(manyWithoutVersion.begin(), manyWithoutVersion.begin() + kSeparateFindingsMost);
    Case separate{"as many libraries without version as the bound: a finding each", justEnough, "", {}};
    for (std::size_t i = 0; i < justEnough.size(); ++i) {
        // The path is cut from "C:" onward, so "-Unable to get file version of C:\F1\obi32.dll"
        // yields "C:\F1\obi32.dll" for the message.
        separate.findings += NoVersionMessage(justEnough[i].substr(justEnough[i].find("C:"))) +
                             LineText(82 + i, justEnough[i]) + "\n";
        separate.evidence.push_back({"component-without-version", {82 + i}});
    }
    cases.push_back(separate);

    // A made-up report of a different message on each line holds no more groups than the bound;
    // the lines past it are folded, none lost.
    std::vector<std::string> differentMessages;
    std::string shownLines;
    // Every message differs, so every line is a group of one with no Counted suffix. The first
    // kMostShownLines are shown and the 5 past them are folded.
    for (std::size_t i = 0; i < kMostShownLines + 5; ++i) {
        differentMessages.push_back(Folder("C:\\A", "Message " + std::to_string(i)));
        if (i < kMostShownLines)
            shownLines += LineText(82 + i, differentMessages.back()) + "\n";
    }
    cases.push_back({"more messages than groups: the first ones shown, the others folded", differentMessages,
                     "  info    scan-errors: " + std::to_string(kMostShownLines + 5) + " folders or drives" +
                         kScanErrorsMessage + shownLines + "            ... and 5 more lines\n",
                     {{"scan-errors", Range(82, kMostShownLines + 5)}}});
    return cases;
}

}  // namespace

// Every case is compared twice: once as --findings text and once as JSON evidence built from the
// case's own error lines.
TEST(ErrorLineFindings, FoldedByMessageNothingLostOrMixedUp)
{
    for (const Case& c : Cases()) {
        // Names the failing case in each assertion message.
        SCOPED_TRACE(c.name);
        const std::string text = WithErrorLines(c.errorLines);
        EXPECT_EQ(FindingsText(text), c.findings);
        nlohmann::json expected = nlohmann::json::array();
        for (const auto& [code, numbers] : c.evidence) {
            nlohmann::json lines = nlohmann::json::array();
            for (std::size_t number : numbers)
                lines.push_back({{"line", number}, {"text", c.errorLines[number - kFirstErrorLine]}});
            expected.push_back({{"code", code}, {"lines", lines}});
        }
        EXPECT_EQ(JsonEvidence(text), expected);
    }
}

// Only the lines shown on their own are quoted: the others are read back where an output lists
// them, so that a million error lines hold no million texts.
TEST(ErrorLineFindings, OnlyEachGroupsFirstLineQuoted)
{
    // Even i gives "Not ready." and odd i gives "Access is denied.", so group 0 starts at index 0
    // and group 1 at index 1, each with 500 lines.
    std::vector<std::string> errorLines;
    for (std::size_t i = 0; i < 1000; ++i)
        errorLines.push_back(Folder("C:\\F" + std::to_string(i), i % 2 ? "Access is denied." : "Not ready."));
    const std::string text = WithErrorLines(errorLines);
    const ParsedReport report = ParseReport(text);
    const std::vector<Finding> findings = QuotedFindings(report, text);
    ASSERT_EQ(findings.size(), 1u);
    const Finding& finding = findings[0];
    EXPECT_EQ(finding.groups, (std::vector<EvidenceGroup>{{0, 500}, {1, 500}}));
    for (std::size_t i = 0; i < finding.lines.size(); ++i)
        EXPECT_EQ(finding.lines.TextAt(i) != nullptr, i < 2) << "line " << i;
    const std::vector<ReportLine> evidence = EvidenceTexts(report, finding);
    ASSERT_EQ(evidence.size(), errorLines.size());
    EXPECT_EQ(evidence.back(), (ReportLine{kFirstErrorLine + 999, errorLines.back()}));
}
