#pragma once
#include <optional>
#include <string>
#include <vector>

#include "reader/compare/compare.h"
#include "reader/findings/findings.h"
#include "reader/parse/report_parse.h"

// A report's text parsed with its findings, to be compared under a file name of the test's choice.
struct Compared {
    ParsedReport report;
    std::vector<Finding> findings;
    explicit Compared(const std::string& text) : report(ParseReport(text)), findings(DeriveFindings(report)) {}
    ComparedReport As(const std::string& file) const { return {file, report, findings}; }
};

// A finding of its own, in place of a report's: the members not named stay empty.
inline Finding SettingsFileError(std::string message)
{
    Finding made;
    made.code = "settings-file-error";
    made.severity = Severity::kWarning;
    made.message = std::move(message);
    return made;
}

// A change as a test looks at it: its changed lines read back and kept.
struct ListedChange {
    std::string section;
    std::string kind;
    std::string item;
    std::optional<std::string> oldValue;
    std::optional<std::string> newValue;
    std::vector<LineChange> lines = {};
    bool operator==(const ListedChange&) const = default;
};

struct ListedComparison {
    std::vector<NotCompared> notCompared;
    std::vector<ListedChange> changes;
};

// Every change of a comparison in the order it is handed on, with its lines.
inline ListedComparison ListChanges(const ComparedReport& oldReport, const ComparedReport& newReport,
                                    LineHasher hash = LineHash)
{
    const Comparison comparison(oldReport, newReport, hash);
    ListedComparison listed{comparison.NotComparedSections(), {}};
    comparison.ForEachChange([&](const Change& change) {
        ListedChange& kept = listed.changes.emplace_back(
            ListedChange{change.section, change.kind, change.item, change.oldValue, change.newValue});
        if (change.lines)
            change.lines([&](LineChange::Kind kind, std::size_t line, std::string_view text) {
                kept.lines.push_back({kind, line, std::string(text)});
            });
    });
    return listed;
}
