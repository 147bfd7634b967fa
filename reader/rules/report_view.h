#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reader/model/report_model.h"
#include "reader/rules/ini_text.h"
#include "reader/rules/rule.h"

// The report as support's rules look at it, taken from the parsed report in one pass. The only
// place where the rules know the model's records and how a record's report line reads.

// A library, program or product; its texts point into the parsed report.
struct ViewItem {
    ItemCondition::Kind kind;
    std::string_view name;
    std::string_view version;  // empty for a program of the drive scan
    std::string_view folder;   // with its trailing backslash
    std::string upperName;     // for the index and the name patterns
    std::size_t line = 0;
};

// The items of one kind, and their positions ordered by upper-cased name, so that a rule that names
// one file finds it without looking at all (a machine's scan lists thousands of libraries).
struct ViewItems {
    std::vector<ViewItem> items;
    std::vector<std::size_t> byName;
    bool complete = false;  // the list is whole: an item missing from it is missing from the machine

    // The items a pattern may match: those of its name when it has no wildcards, else all.
    std::vector<const ViewItem*> Candidates(const NamePattern& name) const;
};

std::string ItemPath(const ViewItem& item);
// The item's line as the report shows it.
ReportLine ItemLine(const ViewItem& item);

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
};

// The view points into report, which must outlive it. settings: what the rules ask of settings files
// (their texts keep only that).
ReportView ViewOf(const ParsedReport& report, const IniWanted& settings);
