/*
 * Tests ListChanges, which compares two parsed reports section by section. The sections run from
 * header, products and write tests through the VirtualStore, settings files, libraries, programs
 * and scan errors to report status and findings. It also lists each section it could not compare,
 * with a reason. Compared parses a report text and keeps it in its report member; As attaches the
 * file name the comparison uses. Sample reports and their pieces (Complete, Header, kProducts,
 * kWriteTests and the rest) come from the samples namespace. The tests build reports from these
 * pieces, cut or alter them, and check the change lists and not-compared reasons exactly.
 */
#include <gtest/gtest.h>

#include "reader/codepage/code_page.h"
#include "reader/compare/compare.h"
#include "tests/reader/compared_reports.h"
#include "tests/reader/report_samples.h"

using namespace samples;

TEST(CompareReports, WhatChangedOnTheMachine)
{
    Compared before(Complete());
    // A week later: a newer Lumentra, another OBI32 copy, a copied program, a failing write test,
    // no VirtualStore copy any more and the regional settings changed.
    std::string products = Lines({"[Check program versions]", "CSIDL_PROGRAM_FILESX86 =  C:\\Program Files (x86)",
                                  "-Found C:\\Program Files (x86)\\Velmora\\Lumentra.exe, version 5.0.32.0",
                                  "-Found C:\\Program Files (x86)\\Velmora\\Parsine.exe, version 2.0.0.0", "", ""});
    // Only the first write test row differs; the other rows come unchanged from
    // kWriteTestsAfterFirst.
    std::string writeTests =
        "[Check write privileges]\r\n" +
        Lines({"CSIDL_COMMON_DOCUMENTS =  C:\\Users\\Public", "- Directory C:\\Users\\Public\\Velmora exists",
               "- Unable to create directory C:\\Users\\Public\\Velmora\\VL_TestDirectory", "", "WRITE TEST KO!", "",
               ""}) +
        kWriteTestsAfterFirst;
    // Nothing follows "-EXE  ", so the program listed in the old report's scan comes out as
    // removed.
    std::string scan = Lines({"Scanning...", "-DLL  ",
                              "-DLL Found obi32.dll (3.2.0.0) in C:\\Program Files (x86)\\Velmora\\",
                              "-DLL Found OBI32.DLL (3.1.0.0) in D:\\Old\\", "-EXE  "});
    // As the expected list shows, the third and fourth arguments are the decimal and thousand
    // separators, swapped from the old report.
    Compared after(Header("Windows10", "English (United States)", ",", ".") + products + writeTests + kVirtualStoreNone +
                   kSettings + scan);

    std::vector<ListedChange> changes = ListChanges(before.As("old.log"), after.As("new.log")).changes;
    const std::string kCopy = "C:\\Users\\ann\\AppData\\Local\\VirtualStore\\Program Files (x86)\\Velmora";
    // Changes come in report order, header first; findings follow and are checked separately
    // below.
    std::vector<ListedChange> expected = {
        {"header", "changed", "Windows type", "Windows7", "Windows10"},
        {"header", "changed", "decimal separator", ".", ","},
        {"header", "changed", "thousand separator", ",", "."},
        {"products", "changed", "C:\\Program Files (x86)\\Velmora\\Lumentra.exe", "5.0.31.0", "5.0.32.0"},
        {"products", "added", "C:\\Program Files (x86)\\Velmora\\Parsine.exe", std::nullopt, "2.0.0.0"},
        {"write-tests", "changed", "CSIDL_COMMON_DOCUMENTS", "ok (C:\\Users\\Public)", "KO (C:\\Users\\Public)"},
        {"virtualstore", "changed", "VirtualStore copy", "deleted " + kCopy, "none"},
        // The same library in the same folder, listed in another letter case: not a change.
        {"libraries", "added", "OBI32.DLL in D:\\Old\\", std::nullopt, "3.1.0.0"},
        // A program has no value: nothing, not an empty text.
        {"programs", "removed", "Lumentra.exe in C:\\Program Files (x86)\\Velmora\\", std::nullopt, std::nullopt},
    };
    // Checked before the prefix comparison so that begin() + expected.size() never goes past the
    // end.
    ASSERT_GE(changes.size(), expected.size());
    EXPECT_EQ(std::vector<ListedChange>(changes.begin(), changes.begin() + expected.size()), expected);

    std::vector<std::string> findings;
    for (const ListedChange& change : changes)
        if (change.section == "findings")
            findings.push_back(change.kind + " " + change.item);
    // The deleted-copy finding disappears, and the two library versions and the failed write row
    // each add a finding.
    EXPECT_EQ(findings, (std::vector<std::string>{"removed virtualstore-copy-deleted",
                                                  "added component-versions-differ OBI32.DLL",
                                                  "added write-test-failed CSIDL_COMMON_DOCUMENTS"}));
}

namespace {

const std::string kCopy = "deleted C:\\Users\\ann\\AppData\\Local\\VirtualStore\\Program Files (x86)\\Velmora";

std::string CutBefore(const std::string& text, std::string_view at)
{
    // Keeps the text before the first match; if there is no match, find gives npos and the whole
    // text is kept.
    return text.substr(0, text.find(at));
}

std::string FailedIn(std::string_view step, const std::string& stages)
{
    // A failed run's report starts with the error block and its step line, then holds only the
    // stages that ran, with no header.
    return Lines({"Unknown error:", "-Step = " + std::string(step), "-Error = Access denied", "", ""}) + stages;
}

}  // namespace

// A section that either report does not hold whole is named once, with why; nothing in it (nor a
// finding with evidence in it) is called added, removed or resolved.
TEST(CompareReports, WhatEitherReportDoesNotHoldIsNotCompared)
{
    using Reasons = std::vector<NotCompared>;
    auto notCompared = [](std::vector<std::string> sections, const std::string& reason) {
        Reasons reasons;
        for (const std::string& section : sections)
            reasons.push_back({section, reason});
        return reasons;
    };
    const std::string cutInWriteTests = CutBefore(Complete(), "CSIDL_COMMON_APPDATA");
    // The text ends mid-line at "-EX", so the old report's last line is incomplete.
    const std::string cutInScan = CutBefore(Complete(), "\r\n-EXE  ") + "\r\n-EX";
    const std::string failedInWriteTests =
        FailedIn("Check write privileges", kProducts + CutBefore(kWriteTests, "CSIDL_COMMON_APPDATA"));
    const std::string scanSections[] = {"libraries", "programs", "scan-errors"};
    // Every section from the write tests to the end of the report.
    const std::vector<std::string> fromWriteTests = {"write-tests",    "virtualstore", "settings-files",
                                                     "libraries",      "programs",     "scan-errors"};
    // A failed run's report: its header, then the sections named with the reason given.
    auto failedRun = [&](const std::vector<std::string>& sections, const std::string& reason) {
        // The header is always listed first for a failed run, ahead of the sections it did not
        // finish.
        Reasons reasons = notCompared({"header"}, "the new report comes from a failed run, which writes no header");
        for (const NotCompared& section : notCompared(sections, reason))
            reasons.push_back(section);
        return reasons;
    };
    // A failed run's finding and the status, the changes the new report of such a run makes.
    auto failedRunChanges = [](const std::string& step) {
        return std::vector<ListedChange>{{"report", "changed", "status", "ok", "run-failed"},
                                   {"findings", "added", "run-failed", std::nullopt,
                                    "The run failed in the step \"" + step +
                                        "\": Access denied. The report has no header and holds only the stages "
                                        "that ran."}};
    };
    struct Case {
        const char* what;
        std::string before;
        std::string after;
        Reasons reasons;
        std::vector<ListedChange> changes;
    };
    // Each case pairs two reports with the exact not-compared list and the exact changes; nothing
    // in a not-compared section may appear among the changes.
    const Case cases[] = {
        {"the new report cut short in the write tests",
         Complete(),
         cutInWriteTests,
         notCompared({"write-tests", "virtualstore", "settings-files", "libraries", "programs", "scan-errors"},
                     "the new report was cut short in the write privileges stage"),
         {{"report", "changed", "status", "ok", "cut-short"}}},
        {"the old report cut short in its last line: its scan may lack anything",
         cutInScan,
         Complete(),
         notCompared({"libraries", "programs", "scan-errors"}, "the old report was cut short in the drive scan stage"),
         {{"report", "changed", "status", "cut-short", "ok"}}},
        {"a failed run: no header, and the stage it failed in",
         Complete(),
         failedInWriteTests,
         failedRun(fromWriteTests, "the new report comes from a run that failed in the write privileges stage"),
         failedRunChanges("Check write privileges")},
        // The fault: the scan of a run that failed after it, at the header step, was not compared.
        {"a run that failed at the header step: every stage compared",
         Complete(),
         FailedIn("Add header", kProducts + kWriteTests + kVirtualStoreDeleted + kSettings + kScan),
         failedRun({}, ""),
         failedRunChanges("Add header")},
        // The fault: the reason named the stage the report ends in, which the step line contradicts.
        {"a run that failed in the drive scan, its report cut before",
         Complete(),
         FailedIn("Scan drives", kProducts + CutBefore(kWriteTests, "CSIDL_COMMON_APPDATA")),
         failedRun(fromWriteTests, "the new report was cut short in the write privileges stage"),
         failedRunChanges("Scan drives")},
        {"a run that failed in the drive scan before it printed",
         Complete(),
         FailedIn("Scan drives", kProducts + kWriteTests + kVirtualStoreDeleted + kSettings + "Scanning...\r\n"),
         failedRun({std::begin(scanSections), std::end(scanSections)},
                   "the new report comes from a run that failed in the drive scan stage"),
         failedRunChanges("Scan drives")},
        {"both reports short: both reasons",
         cutInWriteTests,
         cutInScan,
         [&] {
             // Sections up to the settings files carry the old report's reason only; the scan
             // sections join both reasons with "; ", the old report's first.
             Reasons reasons = notCompared({"write-tests"}, "the old report was cut short in the write privileges stage");
             for (const char* section : {"virtualstore", "settings-files"})
                 reasons.push_back({section, "the old report was cut short in the write privileges stage"});
             for (const std::string& section : scanSections)
                 reasons.push_back({section, "the old report was cut short in the write privileges stage; the new "
                                             "report was cut short in the drive scan stage"});
             return reasons;
         }(),
         {}},
    };
    for (const Case& c : cases) {
        Compared before(c.before);
        Compared after(c.after);
        // The reasons and the changes are both compared in full and in order.
        ListedComparison comparison = ListChanges(before.As("old.log"), after.As("new.log"));
        EXPECT_EQ(comparison.notCompared, c.reasons) << c.what;
        EXPECT_EQ(comparison.changes, c.changes) << c.what;
    }
}

TEST(CompareReports, SettingsFilesAndScanErrorLines)
{
    // Against kSettings: OPTIONS.INI's language line changes, a Units line is added and USER.INI
    // is new.
    const std::string settings = Lines({"[Read ini files]", "***********", "OPTIONS.INI", "***********", "[Main]",
                                        "Language=DE", "Units=mm", "", "********", "USER.INI", "********", "x=1", ""});
    const std::string errors = Lines({"", "", "-Error scanning directory C:\\Data\\: Access denied",
                                      "-Error scanning drive E:\\: The device is not ready"});
    const std::string movedErrors = Lines({"", "", "-Error scanning directory C:\\Data\\: Access denied",
                                           "-Error scanning directory D:\\Old\\: Access denied"});
    Compared before(Header() + kProducts + kWriteTests + kVirtualStoreDeleted + kSettings + kScan + errors);
    Compared after(Header() + kProducts + kWriteTests + kVirtualStoreDeleted + settings + kScan + movedErrors);
    using Kind = LineChange::Kind;
    std::vector<ListedChange> expected = {
        {"settings-files", "changed", "OPTIONS.INI", "read", "read",
         {{Kind::kRemoved, 2, "Language=EN"}, {Kind::kAdded, 2, "Language=DE"}, {Kind::kAdded, 3, "Units=mm"}}},
        {"settings-files", "added", "USER.INI", std::nullopt, "read"},
        {"scan-errors", "removed", "-Error scanning drive E:\\: The device is not ready", std::nullopt, std::nullopt},
        {"scan-errors", "added", "-Error scanning directory D:\\Old\\: Access denied", std::nullopt, std::nullopt},
    };
    EXPECT_EQ(ListChanges(before.As("old.log"), after.As("new.log")).changes, expected);
    // A report compared with itself gives an empty list.
    EXPECT_EQ(ListChanges(after.As("new.log"), after.As("new.log")).changes, std::vector<ListedChange>{});
}

// Findings are known again by code and subject; those that share both are told apart by their
// message, never merged into one.
TEST(CompareReports, FindingsWithoutSubjectAreNotMerged)
{
    // Every finding has the code settings-file-error; subject defaults to empty, so only the
    // message tells findings apart.
    auto finding = [](std::string message, std::string subject = {}) {
        Finding made = SettingsFileError(std::move(message));
        made.subject = std::move(subject);
        return made;
    };
    struct Case {
        const char* what;
        std::vector<Finding> before;
        std::vector<Finding> after;
        std::vector<ListedChange> changes;
    };
    // A duplicate counts as added, not merged; a changed message with the same code and subject is
    // a change; a subject is appended to the item after a space.
    const Case cases[] = {
        {"a second finding of the code",
         {finding("A")},
         {finding("A"), finding("B")},
         {{"findings", "added", "settings-file-error", std::nullopt, "B"}}},
        {"the same finding twice", {finding("A")}, {finding("A"), finding("A")},
         {{"findings", "added", "settings-file-error", std::nullopt, "A"}}},
        {"one finding whose message changed", {finding("A")}, {finding("B")},
         {{"findings", "changed", "settings-file-error", "A", "B"}}},
        {"two subjects", {finding("A", "X")}, {finding("A", "X"), finding("A", "Y")},
         {{"findings", "added", "settings-file-error Y", std::nullopt, "A"}}},
    };
    // Both sides share one parsed report, so any change listed can only come from the findings.
    ParsedReport report = ParseReport(Complete());
    for (const Case& c : cases) {
        // The three-part form passes a name, the parsed report and the findings explicitly instead
        // of going through Compared.
        ListedComparison comparison = ListChanges({"old.log", report, c.before}, {"new.log", report, c.after});
        EXPECT_EQ(comparison.changes, c.changes) << c.what;
    }
}

// Two settings texts of as many lines are the same when their lines read the same.
TEST(CompareReports, SettingsTextsAreTheSameByTheirLines)
{
    auto report = [](std::string_view language) {
        return Header() + kProducts + kWriteTests + kVirtualStoreDeleted +
               Lines({"[Read ini files]", "***********", "OPTIONS.INI", "***********", "[Main]", language, "x=1", "",
                      ""}) +
               kScan;
    };
    using Kind = LineChange::Kind;
    struct Case {
        const char* what;
        std::string_view before;
        std::string_view after;
        std::vector<ListedChange> changes;
    };
    const std::vector<ListedChange> changed = {{"settings-files", "changed", "OPTIONS.INI", "read", "read",
                                          {{Kind::kRemoved, 2, "Language=EN"}, {Kind::kAdded, 2, "Language=DE"}}}};
    // The third case's expectation is computed from AnsiToUtf8 at run time, so the test holds
    // whichever way the conversion maps those two bytes.
    const Case cases[] = {
        {"the same text in two reports", "Language=EN", "Language=EN", {}},
        {"another text", "Language=EN", "Language=DE", changed},
        // Bytes that the code page leaves undefined: a text is the same when it reads the same
        // (iconv reads both as U+FFFD; Windows gives each a character of its own).
        {"other bytes that read alike", "Language=\x81", "Language=\x8D",
         AnsiToUtf8("\x81", 1252) == AnsiToUtf8("\x8D", 1252)
             ? std::vector<ListedChange>{}
             : std::vector<ListedChange>{{"settings-files", "changed", "OPTIONS.INI", "read", "read",
                                    {{Kind::kRemoved, 2, "Language=" + AnsiToUtf8("\x81", 1252)},
                                     {Kind::kAdded, 2, "Language=" + AnsiToUtf8("\x8D", 1252)}}}}},
    };
    for (const Case& c : cases) {
        Compared before(report(c.before));
        Compared after(report(c.after));
        // Guards that the settings text parsed into exactly one file, so an empty change list
        // cannot come from a failed parse.
        ASSERT_EQ(after.report.settingsFiles.size(), 1u) << c.what;
        std::vector<ListedChange> settings;
        // Only the settings-files changes are kept; the reports differ in nothing else.
        for (const ListedChange& change : ListChanges(before.As("old.log"), after.As("new.log")).changes)
            if (change.section == "settings-files")
                settings.push_back(change);
        EXPECT_EQ(settings, c.changes) << c.what;
    }
}
