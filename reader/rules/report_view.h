#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reader/model/report_model.h"
#include "reader/rules/ini_text.h"
#include "reader/rules/rule.h"

// The report as support's rules look at it, taken from the parsed report in one pass. The only
// place where the rules know the model's records and how a record's report line reads.

// A library, program or product; its texts point into the parsed report.
struct ViewItem {
    std::string_view name;
    std::string_view version;  // empty for a program of the drive scan
    std::string_view folder;   // with its trailing backslash
};

// The items of one kind, each distinct one (the same name, version and folder) once however many
// lines list it, in the order of their first lines; found by name through their folded names in
// order, each name tried once (a machine's scan lists thousands of libraries, a report may repeat
// them).
class ViewItems {
public:
    using ItemOfLine = std::function<std::uint32_t(std::size_t)>;
    using NumberOfLine = std::function<std::size_t(std::size_t)>;

    ViewItems() = default;  // no items
    // The distinct items, and the lines that list them: lineCount of them, in report order, the
    // item and the number of each.
    ViewItems(std::vector<ViewItem> items, std::size_t lineCount, ItemOfLine itemOf, NumberOfLine numberOf);
    // Moved only: the index points into the list's own text.
    ViewItems(ViewItems&&) = default;
    ViewItems& operator=(ViewItems&&) = default;

    const ViewItem& operator[](std::uint32_t index) const { return items_[index]; }
    bool complete = false;  // the list is whole: an item missing from it is missing from the machine
    // The lines that show the list whole, for a condition that holds on what it lacks; a number alone
    // when the line is read back only then (the drive scan's, the report's last line).
    std::vector<ReportLine> wholeLines;

    // The items whose names the pattern matches, in report order.
    std::vector<std::uint32_t> Named(const NamePattern& pattern) const;
    // The lines that list the items (given in increasing order), in report order: each line's item
    // and number.
    std::vector<std::pair<std::uint32_t, std::size_t>> LinesOf(const std::vector<std::uint32_t>& items) const;

private:
    // An item's folded name (case_fold.h), with its first eight bytes as a number for quick ordering.
    struct Name {
        std::uint64_t head;
        std::string_view folded;  // in foldedNames_
        std::uint32_t item;
    };
    static std::uint64_t Head(std::string_view folded);
    static bool Before(const Name& a, const Name& b);

    std::vector<ViewItem> items_;
    std::vector<char> foldedNames_;  // a vector: its text stays where it is when the list is moved
    std::vector<Name> byName_;  // ordered by folded name, then item
    std::size_t lineCount_ = 0;
    ItemOfLine itemOf_;
    NumberOfLine numberOf_;
};

std::string ItemPath(const ViewItem& item);

struct ViewField {
    std::string value;
    std::optional<ReportLine> line;  // none when the report ends before it
};

struct ViewWindows {
    ViewField type;  // the release name without the server suffix
    bool server = false;
    ViewField version;
    ViewField language;
    std::array<ViewField, 4> separators;  // indexed by Separator
    ViewField dorvexVersion;  // the version of Dorvex.exe that wrote the report
    ViewField performedOn;    // the date and time, in the customer's format
};

struct ViewWriteTest {
    std::string label;
    std::string folder;
    ReportLine folderLine;
    std::optional<ReportLine> failingStep;  // the first "- Unable to ..." line
    std::optional<ReportLine> verdict;      // none when the test did not run or the report ends in it
    bool failed = false;
};

struct ViewVirtualStore {
    VirtualStoreOutcome::Kind kind = VirtualStoreOutcome::Kind::kNone;
    std::string path;
    std::optional<ReportLine> line;
};

struct ViewSettingsFile {
    std::string name;
    ReportLine nameLine;
    IniText ini;
};

struct ReportView {
    std::array<ViewItems, 3> items;  // indexed by ItemCondition::Kind
    std::optional<ViewWindows> windows;
    unsigned codePage = 0;
    std::vector<ViewWriteTest> writeTests;
    std::optional<ViewVirtualStore> virtualStore;  // once the stage ended
    std::vector<ViewSettingsFile> settingsFiles;   // the files whose text the report holds
    // Whether the report shows the whole of a stage: what a condition does not find there is not there.
    bool writeTestsWhole = false;
    bool settingsWhole = false;
    bool linesWhole = false;  // the report as Dorvex.exe finished it
};

// The view points into report, which must outlive it. settings: what the rules ask of settings files
// (their texts keep only that).
ReportView ViewOf(const ParsedReport& report, const IniWanted& settings);
