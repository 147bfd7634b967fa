#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "reader/findings/findings.h"
#include "reader/model/report_model.h"
#include "reader/rules/count_range.h"
#include "reader/rules/name_pattern.h"
#include "reader/rules/report_date.h"
#include "reader/rules/value_pattern.h"
#include "reader/rules/version_range.h"

// Support's rules compiled from their file into plain conditions, ready to be matched against many
// reports. The conditions and what each supplies to a message: README.md, "Writing a rule".

// A library or program of the drive scan, or an installed product.
struct ItemCondition {
    enum class Kind { kLibrary, kProgram, kProduct };
    Kind kind = Kind::kLibrary;
    NamePattern name{"*"};
    std::optional<VersionRange> version;
    std::optional<NamePattern> folder;
    bool present = true;          // false: no such item in a report whose list is complete
    // Copies of one name in two folders or more, counted over every copy of the name before the
    // folder and version filters pick those the condition names.
    bool severalFolders = false;
    std::optional<CountRange> count;  // the lines found, after every filter
};

enum class Separator { kDate, kDecimal, kThousand, kTime };

struct WindowsCondition {
    std::optional<std::string> type;  // one of the names the program writes, upper-cased
    std::optional<VersionRange> version;
    std::optional<bool> server;
    std::optional<NamePattern> language;
    std::optional<unsigned> codePage;
    std::vector<std::pair<Separator, std::string>> separatorValues;
    std::optional<std::pair<Separator, Separator>> separatorsEqual;
};

struct WriteTestCondition {
    std::optional<NamePattern> label;
    std::optional<bool> failed;
    std::optional<std::string> step;  // "create directory", "create file", "delete file", "remove directory"
};

struct VirtualStoreCondition {
    VirtualStoreOutcome::Kind outcome = VirtualStoreOutcome::Kind::kNone;
};

struct SettingCondition {
    enum class Test { kPresent, kMissing, kEquals, kMatches };
    NamePattern file{"*"};
    std::string section;
    std::optional<std::string> key;  // without a key the section itself is tested
    Test test = Test::kPresent;
    std::string equals;
    std::optional<ValuePattern> matches;
};

struct FindingCondition {
    NamePattern code{"*"};
    std::optional<NamePattern> subject;
};

// The version of Dorvex.exe that wrote the report (the header's first line).
struct DorvexCondition {
    VersionRange version;
};

// The report's date, compared day by day: before and after are both excluded.
struct PerformedCondition {
    std::optional<CalendarDate> before;
    std::optional<CalendarDate> after;
};

// A report line whose text the pattern finds something in.
struct LineCondition {
    enum class Lines { kScanErrors, kUnrecognised, kAny };
    Lines in = Lines::kAny;
    ValuePattern matches;
};

struct Condition;

// Conditions combined: "all" holds when each member does, "any" when at least one does, "not" when its
// one member does not. A member is conditions that must all hold.
struct ConditionGroup {
    enum class Kind { kAll, kAny, kNot };
    Kind kind = Kind::kAll;
    std::vector<std::vector<Condition>> members;
};

using ConditionTest = std::variant<ItemCondition, WindowsCondition, WriteTestCondition, VirtualStoreCondition,
                                   SettingCondition, FindingCondition, DorvexCondition, PerformedCondition,
                                   LineCondition, ConditionGroup>;

struct Condition {
    ConditionTest test;
};

// A rule's own check: the report, read as any other, must make the rule fire or not.
struct RuleTest {
    std::string where;  // "file:line:column" of the test
    std::filesystem::path report;  // relative to the rules file's folder until LoadRulesFiles resolves it
    bool fires = true;
    std::optional<std::string> message;  // a text the finding's message must hold
};

// A message split at its placeholders: even pieces are text, odd pieces are placeholder names.
struct MessageTemplate {
    std::vector<std::string> pieces;
};

struct Rule {
    std::string id;
    std::string where;  // "file:line:column" of the rule, for the messages about it
    Severity severity = Severity::kWarning;
    MessageTemplate message;
    std::string link;
    // Every condition must hold (the rule's "any" is a group among them). A placeholder takes its
    // values from the first condition, in this order, that supplies it.
    std::vector<Condition> conditions;
    std::vector<RuleTest> tests;
};

struct RuleSet {
    std::vector<Rule> rules;
};
