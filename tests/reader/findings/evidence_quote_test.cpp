/*
 * Checks that each finding's evidence names report lines by number and carries their text as
 * written. This covers text decoded from the report's code page and a bare LF that does not start
 * a new line. It also covers failed-run messages that span lines or are cut short. Other tests
 * feed the report text to QuoteEvidence in pieces of several sizes, and check grouping by version
 * or folder and the folding of long messages. EvidenceOf and ScanOf build and query the sample
 * reports, which parse with ParseReport and are quoted through QuotedFindings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/findings/evidence_quote.h"
#include "reader/findings/findings.h"
#include "reader/parse/report_parse.h"
#include "tests/reader/quoted_findings.h"
#include "report_format/report_lines.h"
#include "tests/reader/report_samples.h"

using namespace samples;

namespace {

const std::string kBeforeSettings = Header() + kProducts + kWriteTests + kVirtualStoreNone;

// The evidence of the one finding of a code, as (number, text) pairs.
std::vector<ReportLine> EvidenceOf(const std::string& text, const std::string& code)
{
    const ParsedReport report = ParseReport(text);
    for (const Finding& finding : QuotedFindings(report, text))
        if (finding.code == code)
            return EvidenceTexts(report, finding);
    return {};
}

std::string ScanOf(const std::vector<std::string_view>& lines)
{
    std::vector<std::string_view> scan{"Scanning..."};
    scan.insert(scan.end(), lines.begin(), lines.end());
    return Lines(scan);
}

}  // namespace

TEST(FindingEvidence, TheReportsOwnLines)
{
    struct Case {
        const char* name;
        std::string text;
        std::string code;
        std::vector<ReportLine> evidence;
    };
    const Case cases[] = {
        {"a server keeps its suffix",
         Header("Unknown (This is a MS Windows server)") + kProducts, "windows-unrecognised",
         {{5, "MS Windows type = Unknown (This is a MS Windows server)"}}},
        {"a failure's message over several lines: every line as written",
         Lines({"Unknown error:", "-Step = Check program versions", "-Error = The file is damaged",
                "and cannot be read", "", "", "[Check program versions]"}),
         "run-failed",
         {{1, "Unknown error:"},
          {2, "-Step = Check program versions"},
          {3, "-Error = The file is damaged"},
          {4, "and cannot be read"}}},
        {"library lines in the report's code page, as written",
         Header() + kProducts + kWriteTests + kVirtualStoreNone + "[Read ini files]\r\n" +
             ScanOf({"-DLL  ", "-DLL Found obi32.dll (3.1.0.0) in D:\\Caf\xe9\\", "-DLL Found OBI32.DLL (3.2.0.0) in C:\\V\\"}),
         "component-versions-differ",
         {{79, "-DLL Found obi32.dll (3.1.0.0) in D:\\Caf\xc3\xa9\\"}, {80, "-DLL Found OBI32.DLL (3.2.0.0) in C:\\V\\"}}},
        {"a program line as written",
         kBeforeSettings + "[Read ini files]\r\n" +
             ScanOf({"-EXE  ", "-EXE Found Lumentra.exe in C:\\A\\", "-EXE Found LUMENTRA.EXE in D:\\B\\"}),
         "program-copies",
         {{79, "-EXE Found Lumentra.exe in C:\\A\\"}, {80, "-EXE Found LUMENTRA.EXE in D:\\B\\"}}},
        // A lone LF inside a settings file is part of its line: the numbers after it do not move.
        {"after a settings file with a bare line feed",
         kBeforeSettings + Lines({"[Read ini files]", "*****", "A.INI", "*****", "x=1\ny=2", "", ""}) +
             ScanOf({"", "", "-Error scanning drive E:\\: The device is not ready"}),
         "scan-errors",
         {{86, "-Error scanning drive E:\\: The device is not ready"}}},
        {"a folder that Windows did not give",
         Header() + Lines({"[Check program versions]", "CSIDL_PROGRAM_FILESX86 =  Unable to get folder",
                           "-No Velmora products found", "", "", "[Check write privileges]"}),
         "no-products",
         {{16, "CSIDL_PROGRAM_FILESX86 =  Unable to get folder"}, {17, "-No Velmora products found"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EvidenceOf(c.text, c.code), c.evidence) << c.name;
}

// A failed run's message as the program writes it: every line of it is evidence, as far as the
// report goes, and the message the outputs show is the same lines.
TEST(FindingEvidence, EveryLineOfAFailedRunsMessage)
{
    const std::string failed =
        ErrorBlock<char>("Check write privileges", "Access is denied.\r\nC:\\Users\\Public\r\nCode 5") + kProducts;
    const ReportLine first{1, "Unknown error:"};
    const ReportLine step{2, "-Step = Check write privileges"};
    struct Case {
        const char* name;
        std::string text;
        std::vector<ReportLine> evidence;
        std::string message;
    };
    const Case cases[] = {
        {"three lines, then the stages", failed,
         {first, step, {3, "-Error = Access is denied."}, {4, "C:\\Users\\Public"}, {5, "Code 5"}},
         "Access is denied.\r\nC:\\Users\\Public\r\nCode 5"},
        {"cut inside the message's last line", failed.substr(0, failed.find("Code 5") + 4),
         {first, step, {3, "-Error = Access is denied."}, {4, "C:\\Users\\Public"}, {5, "Code"}},
         "Access is denied.\r\nC:\\Users\\Public\r\nCode"},
        {"cut inside the message's first line", failed.substr(0, failed.find("denied")),
         {first, step, {3, "-Error = Access is "}}, "Access is "},
        // A cut step line is not the step: no line of it, nor a line 0, stands as evidence.
        {"cut inside the step line", failed.substr(0, failed.find("write")), {first}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EvidenceOf(c.text, "run-failed"), c.evidence);
        const ParsedReport report = ParseReport(c.text);
        ASSERT_TRUE(report.runError);
        EXPECT_EQ(report.runError->error.text, c.message);
    }
}

// The same line in two findings, and lines read back from pieces that cut lines and line ends.
TEST(FindingEvidence, QuotedFromPiecesOfAnySize)
{
    // A.DLL appears at versions 1.0 and 2.0, there is one drive error, and there is one unreadable
    // version. Together these give several findings to quote at once.
    const std::string text = kBeforeSettings + "[Read ini files]\r\n" +
                             ScanOf({"-DLL  ", "-DLL Found A.DLL (1.0) in C:\\X\\", "-DLL Found a.dll (2.0) in C:\\Y\\",
                                     "", "", "-Error scanning drive E:\\: not ready",
                                     "-Unable to get file version of C:\\Z\\A.DLL"});
    const ParsedReport report = ParseReport(text);
    const std::vector<Finding> whole = QuotedFindings(report, text);
    // The source lambda hands out consecutive slices of size bytes. Once past the end, it returns
    // empty views. Every size must reproduce the lines quoted from the whole text.
    for (std::size_t size : {1u, 2u, 3u, 7u}) {
        std::vector<Finding> findings = DeriveFindings(report);
        std::size_t at = 0;
        QuoteEvidence(findings, report.codePage, [&] {
            std::string_view piece = std::string_view(text).substr(std::min(at, text.size()), size);
            at += size;
            return piece;
        });
        ASSERT_EQ(findings.size(), whole.size());
        for (std::size_t i = 0; i < findings.size(); ++i)
            EXPECT_EQ(findings[i].lines, whole[i].lines) << "pieces of " << size;
    }
    // Every line read back has text, including lines shared by two findings.
    for (const Finding& finding : whole)
        for (const ReportLine& line : EvidenceTexts(report, finding))
            EXPECT_FALSE(line.text.empty()) << finding.code << " line " << line.number;
}

TEST(FindingEvidence, ManyLinesOneGroupPerVersionOrFolder)
{
    std::vector<std::string> scan{"-DLL  "};
    // Five copies: two of 1.0, three of 2.0, mixed in report order.
    for (const char* version : {"1.0", "2.0", "2.0", "1.0", "2.0"})
        scan.push_back(std::string("-DLL Found OBI32.DLL (") + version + ") in C:\\F" + version + "\\");
    scan.push_back("-EXE  ");
    for (const char* folder : {"C:\\A\\", "c:\\a\\", "D:\\B\\"})
        scan.push_back(std::string("-EXE Found Lumentra.exe in ") + folder);
    std::vector<std::string_view> views(scan.begin(), scan.end());
    const std::string text = kBeforeSettings + "[Read ini files]\r\n" + ScanOf(views);
    std::vector<Finding> findings = QuotedFindings(ParseReport(text), text);
    ASSERT_EQ(findings.size(), 2u);

    const Finding& library = findings[0];
    EXPECT_EQ(library.code, "component-versions-differ");
    EXPECT_EQ(library.lines.size(), 5u);
    EXPECT_EQ(library.groups, (std::vector<EvidenceGroup>{{0, 2}, {1, 3}}));
    EXPECT_EQ(library.groupedBy, "version");
    std::vector<std::pair<std::size_t, std::size_t>> shown;
    std::vector<std::size_t> folded;
    // The first callback gets each group's first line together with the group size. The second
    // gets every other line. So 79 and 80 are shown, and 81 to 83 are folded.
    VisitEvidence(
        library, [&](const ReportLine& line, std::size_t count) { shown.push_back({line.number, count}); },
        [&](const ReportLine& line) { folded.push_back(line.number); });
    EXPECT_EQ(shown, (std::vector<std::pair<std::size_t, std::size_t>>{{79, 2}, {80, 3}}));
    EXPECT_EQ(folded, (std::vector<std::size_t>{81, 82, 83}));

    const Finding& program = findings[1];
    EXPECT_EQ(program.code, "program-copies");
    // "C:\A\" and "c:\a\" form one group of two, and "D:\B\" starts a group at index 2.
    EXPECT_EQ(program.groups, (std::vector<EvidenceGroup>{{0, 2}, {2, 1}})) << "folders compare without case";
    EXPECT_EQ(program.groupedBy, "folder");
}

// Thousands of versions of one library: every version counted, every line kept, the message short.
TEST(FindingEvidence, OneLibraryInManyVersions)
{
    // Line i carries version 1.0.i. The final OBI32.DLL line repeats 1.0.0, so group 0 holds two
    // lines and there are still kVersions groups. The message names ten versions up to 1.0.9 and
    // counts the other 20000 - 10 = 19990.
    constexpr std::size_t kVersions = 20000;
    std::string text = kBeforeSettings + "[Read ini files]\r\nScanning...\r\n-DLL  \r\n";
    for (std::size_t i = 0; i < kVersions; ++i)
        text += "-DLL Found obi32.dll (1.0." + std::to_string(i) + ") in C:\\F" + std::to_string(i % 7) + "\\\r\n";
    text += "-DLL Found OBI32.DLL (1.0.0) in D:\\Again\\\r\n";
    const ParsedReport report = ParseReport(text);
    std::vector<Finding> findings = QuotedFindings(report, text);
    ASSERT_EQ(findings.size(), 1u);
    const Finding& finding = findings[0];
    EXPECT_EQ(finding.lines.size(), kVersions + 1);
    ASSERT_EQ(finding.groups.size(), kVersions);
    EXPECT_EQ(finding.groups[0], (EvidenceGroup{0, 2}));
    EXPECT_EQ(finding.groups.back(), (EvidenceGroup{kVersions - 1, 1}));
    EXPECT_EQ(EvidenceTexts(report, finding).back().text, "-DLL Found OBI32.DLL (1.0.0) in D:\\Again\\");
    EXPECT_EQ(finding.message.substr(0, finding.message.find('(')), "OBI32.DLL is present in 20000 different versions ");
    EXPECT_NE(finding.message.find("1.0.9 and 19990 more)"), std::string::npos) << finding.message.substr(0, 200);
}

// A failed run's message may run over millions of lines in a made-up report: its finding quotes
// its first lines and folds the rest, each read back where listed. Every line was quoted and held.
TEST(FindingEvidence, LongFailureMessageIsFoldedPastItsFirstLines)
{
    constexpr std::size_t kMessageLines = kMostShownLines + 5;
    std::vector<std::string> block{"Unknown error:", "-Step = Check program versions"};
    for (std::size_t i = 0; i < kMessageLines; ++i)
        block.push_back((i ? "" : "-Error = ") + std::string("message line ") + std::to_string(i));
    block.insert(block.end(), {"", ""});
    const std::string text = Lines(std::vector<std::string_view>(block.begin(), block.end())) + kProducts;
    const ParsedReport report = ParseReport(text);
    for (const Finding& finding : QuotedFindings(report, text)) {
        if (finding.code != "run-failed")
            continue;
        ASSERT_EQ(finding.lines.size(), kMessageLines + 2);
        std::size_t quoted = 0;
        for (std::size_t i = 0; i < finding.lines.size(); ++i)
            quoted += finding.lines.TextAt(i) != nullptr;
        EXPECT_EQ(quoted, kMostShownLines);
        const std::vector<ReportLine> listed = EvidenceTexts(report, finding);
        ASSERT_EQ(listed.size(), kMessageLines + 2);
        for (std::size_t i = 0; i < listed.size(); ++i)
            EXPECT_EQ(listed[i], (ReportLine{i + 1, block[i]}));
        // Only the run-failed finding is checked. Reaching the end of the loop means none was
        // derived.
        return;
    }
    ADD_FAILURE() << "no run-failed finding";
}
