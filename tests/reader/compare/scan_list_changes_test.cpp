#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/compare/compare.h"
#include "tests/reader/compared_reports.h"
#include "tests/reader/report_samples.h"

using namespace samples;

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
