#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "reader/model/report_model.h"
#include "reader/rules/ini_text.h"
#include "reader/rules/rule.h"

// The report as support's rules look at it, taken from the parsed report in one pass. The only
// place where the rules know the model's records and how a record's report line reads.

struct ViewItem {
    std::string name;
    std::string version;  // empty for a program of the drive scan
    std::string folder;   // with its trailing backslash
    std::string path;
    ReportLine line;
};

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
    std::array<std::vector<ViewItem>, 3> items;  // indexed by ItemCondition::Kind
    // Whether a list is whole, so that an item missing from it is missing from the machine.
    std::array<bool, 3> itemsComplete{};
    std::optional<ViewWindows> windows;
    unsigned codePage = 0;
    std::vector<ViewWriteTest> writeTests;
    std::optional<ViewVirtualStore> virtualStore;  // once the stage ended
    std::vector<ViewSettingsFile> settingsFiles;   // the files whose text the report holds
};

ReportView ViewOf(const ParsedReport& report);
