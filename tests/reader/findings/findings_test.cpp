/*
 * Checks which findings are derived from sample reports. Each text goes through ParseReport and
 * DeriveFindings, and Codes reduces every finding to its code and the numbers of its evidence
 * lines, so a case is compared whole, order included. One table covers every code. A second test
 * checks severity, subject and wording on three of the same reports. A third checks how a failed
 * run's error message is quoted, including one longer than kHeldMessageBytes.
 */
#include <gtest/gtest.h>

#include "reader/findings/findings.h"
#include "reader/parse/report_parse.h"
#include "tests/reader/quoted_findings.h"
#include "tests/reader/report_samples.h"

using namespace samples;

namespace {

// A finding as the tests compare it: its code and the numbers of its evidence lines.
struct Expected {
    std::string code;
    // The numbers stay in the order the finding holds them; the comparison is order-sensitive, so
    // evidence reordered inside a finding fails.
    std::vector<std::size_t> lines;
    bool operator==(const Expected&) const = default;
};

// Lets gtest print a mismatch readably: the write-test case prints "write-test-failed @ 23 25".
std::ostream& operator<<(std::ostream& out, const Expected& e)
{
    out << e.code << " @";
    for (std::size_t line : e.lines)
        out << " " << line;
    return out;
}

// Findings stay in the order DeriveFindings returns them, so each case's expected list also fixes
// that order.
std::vector<Expected> Codes(const std::string& text)
{
    std::vector<Expected> codes;
    for (const Finding& finding : DeriveFindings(ParseReport(text))) {
        Expected e{finding.code, {}};
        for (const ReportLine& line : finding.lines)
            e.lines.push_back(line.number);
        codes.push_back(e);
    }
    return codes;
}

struct FindingCase {
    const char* name;
    std::string text;
    std::vector<Expected> findings;
};

// Line numbers in the standard report: the product stage begins at line 15, the write tests at 20
// (ten lines per folder from 21), the VirtualStore stage at 71, the settings files at 77, the scan at 85.
const std::string kBeforeVirtualStore = Header() + kProducts + kWriteTests;

// An error block with no header before it, then a product stage that names a folder but lists no
// product; its first three lines are the evidence the failed-run case expects.
const std::string kFailedRun = Lines({"Unknown error:", "-Step = Check program versions",
                                      "-Error = The file has no version information", "", "",
                                      "[Check program versions]", "CSIDL_PROGRAM_FILESX86 =  C:\\Program Files (x86)"});

// The first write-test folder fails. With the stage heading at 20, the folder lands at 21, the
// create failure at 23 and WRITE TEST KO! at 25, the two lines the finding cites; the
// does-not-exist line at 22 is not evidence.
const std::string kWriteTestKo =
    "[Check write privileges]\r\n" +
    Lines({"CSIDL_COMMON_DOCUMENTS =  C:\\Users\\Public", "- Directory C:\\Users\\Public\\Velmora does not exist",
           "- Unable to create directory C:\\Users\\Public\\Velmora", "", "WRITE TEST KO!", "", ""}) +
    kWriteTestsAfterFirst;

// The product folder, the first write-test folder and the CSIDL_APPDATA folder are all
// unavailable. The substr keeps the write tests after the first up to the CSIDL_APPDATA line,
// which is swapped for its failing form and lands at 42.
const std::string kNoFolders = Lines({"[Check program versions]", "CSIDL_PROGRAM_FILESX86 =  Unable to get folder",
                                      "-No Velmora products found", "", "", "[Check write privileges]",
                                      "CSIDL_COMMON_DOCUMENTS =  Unable to get folder"}) +
                               kWriteTestsAfterFirst.substr(0, kWriteTestsAfterFirst.find("CSIDL_APPDATA")) +
                               "CSIDL_APPDATA =  Unable to get folder\r\n";

// In the scan case these lines start at 77, so the two obi32 versions sit at 79 and 80 and the
// Lumentra copies at 84 and 85. The expectations give nothing for YEX.DLL with one version in two
// folders, or for parsine.exe differing only in case. The ini read error counts as a settings-file
// finding, not a scan error.
const std::string kScanFindings = Lines({
    "Scanning...",
    "-DLL  ",
    "-DLL Found obi32.dll (3.1.0.0) in D:\\Old\\",
    "-DLL Found OBI32.DLL (3.2.0.0) in C:\\Program Files (x86)\\Velmora\\",
    "-DLL Found YEX.DLL (1.0.0.0) in C:\\A\\",
    "-DLL Found yex.dll (1.0.0.0) in C:\\B\\",
    "-EXE  ",
    "-EXE Found Lumentra.exe in C:\\Program Files (x86)\\Velmora\\",
    "-EXE Found LUMENTRA.EXE in D:\\Backup\\",
    "-EXE Found Parsine.exe in C:\\P\\",
    "-EXE Found parsine.exe in c:\\p\\",
    "",
    "",
    "-Error scanning directory C:\\Data\\: Invalid characters in file name",
    "-Error scanning directory C:\\Users\\ann\\AppData\\Roaming\\Velmora\\*.ini: Cannot open file",
    "-Error scanning drive E:\\: The device is not ready",
    "-Unable to get file version of C:\\Temp\\YEX.DLL",
});

}  // namespace

TEST(Findings, EachCodeFromTheLinesThatShowIt)
{
    // The expected order is the order findings are derived, not line order. In the scan case,
    // scan-errors (90, 92) follows findings at 91 and 93, and no-products follows every
    // folder-unavailable.
    const FindingCase cases[] = {
        {"a clean machine has nothing to say",
         kBeforeVirtualStore + kVirtualStoreNone + kSettings + kScan, {}},
        {"VirtualStore copy deleted", Complete(), {{"virtualstore-copy-deleted", {72}}}},
        {"VirtualStore copy kept",
         kBeforeVirtualStore + Lines({"[Check VirtualStore]", "-Unable to delete directory C:\\VS", "",
                                      "VirtualStore checked!", "", ""}),
         {{"virtualstore-not-deleted", {72}}}},
        {"VirtualStore delete failed",
         kBeforeVirtualStore + Lines({"[Check VirtualStore]", "-Error trying to delete directory C:\\VS", ""}),
         {{"virtualstore-not-deleted", {72}}}},
        // The failed stage lists no product, but it did not finish: no no-products finding.
        {"failed run", kFailedRun, {{"run-failed", {1, 2, 3}}}},
        {"write test failed, first failing step named",
         Header() + kProducts + kWriteTestKo, {{"write-test-failed", {23, 25}}}},
        {"folders unavailable",
         Header() + kNoFolders,
         {{"folder-unavailable", {16}},
          {"folder-unavailable", {21}},
          {"folder-unavailable", {42}},
          {"no-products", {16, 17}}}},
        {"no products in a found folder",
         Header() + Lines({"[Check program versions]", "CSIDL_PROGRAM_FILESX86 =  C:\\Program Files", "", "",
                           "[Check write privileges]"}),
         {{"no-products", {16}}}},
        {"regional and release facts",
         Header("Unknown", "English (United States)", ",", ",") + kProducts,
         {{"separators-conflict", {10, 11}}, {"windows-unrecognised", {5}}}},
        {"scan findings",
         kBeforeVirtualStore + kVirtualStoreNone + "[Read ini files]\r\n" + kScanFindings,
         {{"component-versions-differ", {79, 80}},
          {"program-copies", {84, 85}},
          {"settings-file-error", {91}},
          {"component-without-version", {93}},
          {"scan-errors", {90, 92}}}},
    };
    for (const FindingCase& c : cases)
        EXPECT_EQ(Codes(c.text), c.findings) << c.name;
}

TEST(Findings, SeverityAndMessageForSupportStaff)
{
    const std::string writeTestKo = Header() + kProducts + kWriteTestKo;
    // QuotedFindings is given the report text as well as its parse; the same input also yields one
    // finding in the table above, the failed write test.
    std::vector<Finding> findings = QuotedFindings(ParseReport(writeTestKo), writeTestKo);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].severity, Severity::kError);
    EXPECT_EQ(findings[0].subject, "CSIDL_COMMON_DOCUMENTS");
    EXPECT_NE(findings[0].message.find("Unable to create directory C:\\Users\\Public\\Velmora"), std::string::npos)
        << findings[0].message;
    EXPECT_EQ(findings[0].lines[1].text, "WRITE TEST KO!");

    findings = DeriveFindings(ParseReport(kFailedRun));
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_NE(findings[0].message.find("\"Check program versions\""), std::string::npos);
    EXPECT_NE(findings[0].message.find("The file has no version information"), std::string::npos);

    findings = DeriveFindings(ParseReport(kBeforeVirtualStore + kVirtualStoreNone + "[Read ini files]\r\n" + kScanFindings));
    EXPECT_EQ(findings[0].severity, Severity::kWarning);
    EXPECT_NE(findings[0].message.find("3.1.0.0, 3.2.0.0"), std::string::npos) << findings[0].message;
    EXPECT_EQ(findings.back().severity, Severity::kInfo);
    // The last finding is scan-errors, an info whose message starts with its count of two error
    // lines (90 and 92); the space after the digit keeps a count like 20 from passing.
    EXPECT_EQ(findings.back().message.substr(0, 2), "2 ");
}

// The failed run's finding quotes the message whole, as one sentence however the message ends.
TEST(Findings, FailedRunMessageEndsOneSentence)
{
    struct Case {
        const char* name;
        std::string message;  // as the error block holds it
        std::string quoted;   // what the finding says after the step
    };
    const std::string kRest = " The report has no header and holds only the stages that ran.";
    // Ten bytes past the limit: the message is cut to kHeldMessageBytes, its own final period goes
    // with the cut, and the ellipsis phrase ends the sentence.
    const std::string kLong(kHeldMessageBytes + 10, 'x');
    const Case cases[] = {
        {"no period of its own", "Access denied", "Access denied." + kRest},
        // The fault: "Access is denied.." with a second period.
        {"a period of its own", "Access is denied.", "Access is denied." + kRest},
        {"lines and an empty one, the last ending in a period", "Disk full\r\n\r\nFree some space.",
         "Disk full\r\n\r\nFree some space." + kRest},
        {"a message too long to hold ends in its ellipsis", kLong + ".",
         kLong.substr(0, kHeldMessageBytes) + "... (the message goes on in the report)." + kRest},
    };
    for (const Case& c : cases) {
        // ASSERT_EQ below leaves the test at the first bad case; the trace names that case.
        SCOPED_TRACE(c.name);
        const std::string text = Lines({"Unknown error:", "-Step = Check program versions", "-Error = " + c.message, "",
                                        "", "[Check program versions]", "CSIDL_PROGRAM_FILESX86 =  C:\\Program Files (x86)"});
        std::vector<Finding> findings = DeriveFindings(ParseReport(text));
        ASSERT_EQ(findings.size(), 1u);
        // The step in quotes, a colon, the error with exactly one final period, then kRest.
        EXPECT_EQ(findings[0].message, "The run failed in the step \"Check program versions\": " + c.quoted);
    }
}
