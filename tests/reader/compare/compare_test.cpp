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
    std::string writeTests =
        "[Check write privileges]\r\n" +
        Lines({"CSIDL_COMMON_DOCUMENTS =  C:\\Users\\Public", "- Directory C:\\Users\\Public\\Velmora exists",
               "- Unable to create directory C:\\Users\\Public\\Velmora\\VL_TestDirectory", "", "WRITE TEST KO!", "",
               ""}) +
        kWriteTestsAfterFirst;
    std::string scan = Lines({"Scanning...", "-DLL  ",
                              "-DLL Found obi32.dll (3.2.0.0) in C:\\Program Files (x86)\\Velmora\\",
                              "-DLL Found OBI32.DLL (3.1.0.0) in D:\\Old\\", "-EXE  "});
    Compared after(Header("Windows10", "English (United States)", ",", ".") + products + writeTests + kVirtualStoreNone +
                   kSettings + scan);

    std::vector<ListedChange> changes = ListChanges(before.As("old.log"), after.As("new.log")).changes;
    const std::string kCopy = "C:\\Users\\ann\\AppData\\Local\\VirtualStore\\Program Files (x86)\\Velmora";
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
    ASSERT_GE(changes.size(), expected.size());
    EXPECT_EQ(std::vector<ListedChange>(changes.begin(), changes.begin() + expected.size()), expected);

    std::vector<std::string> findings;
    for (const ListedChange& change : changes)
        if (change.section == "findings")
            findings.push_back(change.kind + " " + change.item);
    EXPECT_EQ(findings, (std::vector<std::string>{"removed virtualstore-copy-deleted",
                                                  "added component-versions-differ OBI32.DLL",
                                                  "added write-test-failed CSIDL_COMMON_DOCUMENTS"}));
}

namespace {

const std::string kCopy = "deleted C:\\Users\\ann\\AppData\\Local\\VirtualStore\\Program Files (x86)\\Velmora";

std::string CutBefore(const std::string& text, std::string_view at)
{
    return text.substr(0, text.find(at));
}

std::string FailedIn(std::string_view step, const std::string& stages)
{
    return Lines({"Unknown error:", "-Step = " + std::string(step), "-Error = Access denied", "", ""}) + stages;
}

// A finding of its own, in place of a report's: the members not named stay empty.
Finding SettingsFileError(std::string message)
{
    Finding made;
    made.code = "settings-file-error";
    made.severity = Severity::kWarning;
    made.message = std::move(message);
    return made;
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
    const std::string cutInScan = CutBefore(Complete(), "\r\n-EXE  ") + "\r\n-EX";
    const std::string failedInWriteTests =
        FailedIn("Check write privileges", kProducts + CutBefore(kWriteTests, "CSIDL_COMMON_APPDATA"));
    const std::string scanSections[] = {"libraries", "programs", "scan-errors"};
    const std::vector<std::string> fromWriteTests = {"write-tests",    "virtualstore", "settings-files",
                                                     "libraries",      "programs",     "scan-errors"};
    // A failed run's report: its header, then the sections named with the reason given.
    auto failedRun = [&](const std::vector<std::string>& sections, const std::string& reason) {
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
        ListedComparison comparison = ListChanges(before.As("old.log"), after.As("new.log"));
        EXPECT_EQ(comparison.notCompared, c.reasons) << c.what;
        EXPECT_EQ(comparison.changes, c.changes) << c.what;
    }
}

TEST(CompareReports, SettingsFilesAndScanErrorLines)
{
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
    EXPECT_EQ(ListChanges(after.As("new.log"), after.As("new.log")).changes, std::vector<ListedChange>{});
}

// Findings are known again by code and subject; those that share both are told apart by their
// message, never merged into one.
TEST(CompareReports, FindingsWithoutSubjectAreNotMerged)
{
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
    ParsedReport report = ParseReport(Complete());
    for (const Case& c : cases) {
        ListedComparison comparison = ListChanges({"old.log", report, c.before}, {"new.log", report, c.after});
        EXPECT_EQ(comparison.changes, c.changes) << c.what;
    }
}

// The scan's lists are compared through runs of equal items: the nth copy of a library in a folder
// against the nth in the other report, in the order of their keys ("#10" before "#2", as names sort),
// a copy listed in another letter case with the same version no change.
TEST(CompareReports, ScanListsCopyByCopy)
{
    auto report = [](const std::vector<std::string>& versions, bool withZ) {
        std::vector<std::string> scan{"Scanning...", "-DLL  "};
        for (std::size_t i = 0; i < versions.size(); ++i)
            scan.push_back(std::string("-DLL Found ") + (i % 3 ? "A.DLL" : "a.dll") + " (" + versions[i] +
                           ") in C:\\X\\");
        if (withZ)
            scan.push_back("-DLL Found Z.DLL (1.0) in C:\\X\\");
        scan.push_back("-EXE  ");
        std::vector<std::string_view> views(scan.begin(), scan.end());
        return Header() + kProducts + kWriteTests + kVirtualStoreNone + kSettings + Lines(views);
    };
    const std::vector<std::string> ten(10, "1.0");
    std::vector<std::string> changed = ten;
    changed[1] = "2.0";
    changed[9] = "3.0";
    changed.push_back("1.0");
    Compared before(report(ten, true));
    Compared after(report(changed, false));
    std::vector<ListedChange> libraries;
    for (const ListedChange& change : ListChanges(before.As("old.log"), after.As("new.log")).changes)
        if (change.section == "libraries")
            libraries.push_back(change);
    const std::vector<ListedChange> expected = {
        {"libraries", "changed", "a.dll in C:\\X\\", "1.0", "3.0"},
        {"libraries", "changed", "A.DLL in C:\\X\\", "1.0", "2.0"},
        {"libraries", "removed", "Z.DLL in C:\\X\\", "1.0", std::nullopt},
        {"libraries", "added", "A.DLL in C:\\X\\", std::nullopt, "1.0"},
    };
    EXPECT_EQ(libraries, expected);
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
        ASSERT_EQ(after.report.settingsFiles.size(), 1u) << c.what;
        std::vector<ListedChange> settings;
        for (const ListedChange& change : ListChanges(before.As("old.log"), after.As("new.log")).changes)
            if (change.section == "settings-files")
                settings.push_back(change);
        EXPECT_EQ(settings, c.changes) << c.what;
    }
}

// A scan item is known by its folder and its name, exactly: a report that moves a folder's last part
// into the name (a name no file system gives, anyone can write) names another item.
TEST(CompareReports, ScanItemsAreKnownByFolderAndNameApart)
{
    auto report = [](std::string_view library, std::string_view program) {
        return Header() + kProducts + kWriteTests + kVirtualStoreNone + kSettings +
               Lines({"Scanning...", "-DLL  ", library, "-EXE  ", program});
    };
    const std::string before = report("-DLL Found Y.DLL (1.0) in C:\\A\\X\\", "-EXE Found Y.exe in C:\\A\\X\\");
    struct Case {
        const char* what;
        std::string after;
        std::vector<ListedChange> changes;
    };
    const Case cases[] = {
        {"the same items in another letter case",
         report("-DLL Found y.dll (1.0) in C:\\a\\x\\", "-EXE Found y.EXE in c:\\A\\X\\"),
         {}},
        {"part of the folder in the name",
         report("-DLL Found X\\Y.DLL (1.0) in C:\\A\\", "-EXE Found X\\Y.exe in C:\\A\\"),
         {{"libraries", "removed", "Y.DLL in C:\\A\\X\\", "1.0", std::nullopt},
          {"libraries", "added", "X\\Y.DLL in C:\\A\\", std::nullopt, "1.0"},
          {"programs", "removed", "Y.exe in C:\\A\\X\\", std::nullopt, std::nullopt},
          {"programs", "added", "X\\Y.exe in C:\\A\\", std::nullopt, std::nullopt}}},
    };
    Compared old(before);
    for (const Case& c : cases) {
        Compared now(c.after);
        std::vector<ListedChange> scan;
        for (const ListedChange& change : ListChanges(old.As("old.log"), now.As("new.log")).changes)
            if (change.section == "libraries" || change.section == "programs")
                scan.push_back(change);
        EXPECT_EQ(scan, c.changes) << c.what;
    }
}

// Items that share a key are told apart by their place among them, never by text added to the key:
// an item whose own text ends in " #2" next to two copies of another item is still itself, and the
// copies are the ones added.
TEST(CompareReports, AnItemsOwnNumberIsNotACopysPlace)
{
    auto products = [](std::vector<std::string_view> found) {
        std::vector<std::string_view> lines{"[Check program versions]", "CSIDL_PROGRAM_FILESX86 =  C:\\P"};
        lines.insert(lines.end(), found.begin(), found.end());
        lines.insert(lines.end(), {"", ""});
        return Lines(lines);
    };
    auto settings = [](std::vector<std::pair<std::string_view, std::string_view>> files) {
        std::vector<std::string> lines{"[Read ini files]"};
        for (const auto& [name, text] : files) {
            const std::string frame(name.size(), '*');
            lines.insert(lines.end(), {frame, std::string(name), frame, std::string(text), ""});
        }
        lines.push_back("");
        std::vector<std::string_view> views(lines.begin(), lines.end());
        return Lines(views);
    };
    auto report = [](const std::string& products, const std::string& settings, std::vector<std::string_view> errors) {
        errors.insert(errors.begin(), {"", ""});
        return Header() + products + kWriteTests + kVirtualStoreNone + settings + kScan + Lines(errors);
    };
    const std::string_view kOwn = "-Found C:\\P\\A.exe #2, version 3.0", kCopy = "-Found C:\\P\\A.exe, version 1.0";
    const std::string kError = "-Error scanning directory C:\\D\\: Access denied";
    const std::string kOwnError = kError + " #2";
    auto finding = [](std::string message) { return SettingsFileError(std::move(message)); };
    struct Case {
        const char* what;
        std::string before, after;
        std::vector<Finding> beforeFindings, afterFindings;  // in place of the reports' own
        std::vector<ListedChange> changes;                    // in the section of the row
    };
    const Case cases[] = {
        {"a product",
         report(products({kOwn}), kSettings, {}),
         report(products({kCopy, kCopy, kOwn}), kSettings, {}),
         {},
         {},
         {{"products", "added", "C:\\P\\A.exe", std::nullopt, "1.0"},
          {"products", "added", "C:\\P\\A.exe", std::nullopt, "1.0"}}},
        {"a settings file",
         report(kProducts, settings({{"A.INI #2", "x=2"}}), {}),
         report(kProducts, settings({{"A.INI", "x=1"}, {"A.INI", "x=1"}, {"A.INI #2", "x=2"}}), {}),
         {},
         {},
         {{"settings-files", "added", "A.INI", std::nullopt, "read"},
          {"settings-files", "added", "A.INI", std::nullopt, "read"}}},
        {"a scan error line",
         report(kProducts, kSettings, {kOwnError}),
         report(kProducts, kSettings, {kError, kError, kOwnError}),
         {},
         {},
         {{"scan-errors", "added", kError, std::nullopt, std::nullopt},
          {"scan-errors", "added", kError, std::nullopt, std::nullopt}}},
        {"a finding's message",
         Complete(),
         Complete(),
         {finding("M #2")},
         {finding("M"), finding("M"), finding("M #2")},
         {{"findings", "added", "settings-file-error", std::nullopt, "M"},
          {"findings", "added", "settings-file-error", std::nullopt, "M"}}},
    };
    for (const Case& c : cases) {
        Compared before(c.before);
        Compared after(c.after);
        const std::string section = c.changes.front().section;
        if (section == "findings")
            before.findings = c.beforeFindings, after.findings = c.afterFindings;
        std::vector<ListedChange> changes;
        for (const ListedChange& change : ListChanges(before.As("old.log"), after.As("new.log")).changes)
            if (change.section == section)
                changes.push_back(change);
        EXPECT_EQ(changes, c.changes) << c.what;
    }
}
