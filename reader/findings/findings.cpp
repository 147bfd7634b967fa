/*
 * Derives a parsed report's findings: each stage function appends findings made by NewFinding,
 * whose code and severity come from the table of kinds, and DeriveFindings runs them in a fixed
 * order before sorting. Evidence is kept as line numbers with empty texts, to be quoted from the
 * report later. Library and program findings group their lines by value, and VisitEvidence walks
 * those groups to tell shown lines from folded ones. SortFindings orders by severity, then by
 * first evidence line.
 */
#include "reader/findings/findings.h"

#include <algorithm>
#include <functional>

#include "reader/base/ascii_text.h"
#include "reader/findings/error_line_findings.h"
#include "reader/findings/finding_codes.h"
#include "reader/findings/listed_values.h"
#include "reader/model/name_groups.h"
#include "report_format/report_lines.h"

namespace {

// The returned reference lets the caller set more fields, but it stays valid only until the next
// push_back into the same vector.
Finding& Add(std::vector<Finding>& findings, FindingCode code, std::string message, EvidenceLines lines,
             std::string subject = {})
{
    findings.push_back(NewFinding(code, std::move(message), std::move(lines), std::move(subject)));
    return findings.back();
}

// An evidence line by its number: its text is quoted from the report afterwards, never rebuilt.
ReportLine At(std::size_t number)
{
    // An empty text means EvidenceLines stores none, so the line counts as unquoted until quoting
    // fills it in.
    return {number, {}};
}

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

void RunFindings(const ParsedReport& report, std::vector<Finding>& findings)
{
    if (!report.runError)
        return;
    const RunError& error = *report.runError;
    // The block's first line, the step and every line of the message; a line the report lacks is
    // left out rather than named as line 0.
    EvidenceLines lines{At(1)};
    if (error.step.number)
        lines.push_back(At(error.step.number));
    // A message line number of 0 ends the loop at once, so a missing message adds nothing;
    // otherwise every line up to errorLastLine is added, e.g. 7 to 9 gives three lines.
    for (std::size_t number = error.error.number; number && number <= error.errorLastLine; ++number)
        lines.push_back(At(number));
    // A message that ends its own sentence gets no second period.
    const bool sentenceEnded = error.errorWhole && error.error.text.ends_with('.');
    // A cut-short message gets the ellipsis note and then still a period; only a whole message
    // already ending in '.' gets none.
    Finding& finding = Add(findings, FindingCode::kRunFailed,
                           "The run failed in the step " + Quoted(error.step.text) + ": " + error.error.text +
                               (error.errorWhole ? "" : "... (the message goes on in the report)") +
                               (sentenceEnded ? "" : ".") +
                               " The report has no header and holds only the stages that ran.",
                           std::move(lines));
    // A made-up message may run over millions of lines: only the first are quoted.
    FoldPastFirstLines(finding);
}

void HeaderFindings(const ParsedReport& report, std::vector<Finding>& findings)
{
    if (!report.header)
        return;
    const ReportHeader& header = *report.header;
    // Both separators need a line before their values are compared, so a header lacking either
    // makes no finding.
    if (header.decimalSeparator.line && header.thousandSeparator.line &&
        header.decimalSeparator.value == header.thousandSeparator.value)
        Add(findings, FindingCode::kSeparatorsConflict,
            "The decimal separator and the thousand separator are both " + Quoted(header.decimalSeparator.value) +
                " in the user's regional settings: numbers that the programs write or read can be misread.",
            {At(header.decimalSeparator.line), At(header.thousandSeparator.line)});
    if (header.windowsType.line && header.windowsType.value == "Unknown")
        Add(findings, FindingCode::kWindowsUnrecognised,
            "Dorvex did not recognise this Windows release (\"Unknown\"); it may be newer than this version of "
            "Dorvex knows, and the release name is no guide here.",
            {At(header.windowsType.line)});
}

// What a missing folder keeps the run from doing.
std::string WhatAMissingFolderPrevents(const std::string& label)
{
    // The label must equal a known folder name exactly; any other label gets only the common
    // consequence.
    if (label == kProgramFilesFolder)
        return "no product versions were checked and no VirtualStore copy was looked for";
    if (label == kLocalAppDataFolder)
        return "its write test did not run and no VirtualStore copy was looked for";
    if (label == kAppDataFolder)
        return "its write test did not run and the settings files were not read";
    return "its write test did not run";
}

void FolderFindings(const ParsedReport& report, std::vector<Finding>& findings)
{
    std::vector<const FolderLine*> folders;
    // Program Files is checked only when the product stage has its line (non-zero); every data
    // folder is checked.
    if (report.products && report.products->programFiles.line)
        folders.push_back(&report.products->programFiles);
    for (const DataFolder& folder : report.dataFolders)
        folders.push_back(&folder.folder);
    for (const FolderLine* folder : folders)
        if (!folder->found)
            Add(findings, FindingCode::kFolderUnavailable,
                "Windows did not give the folder " + folder->label + " (" + Quoted(kUnableToGetFolder) + "), so " +
                    WhatAMissingFolderPrevents(folder->label) + ".",
                {At(folder->line)}, folder->label);

    for (const DataFolder& folder : report.dataFolders) {
        // Only a folder with a verdict that is not a success is reported; one without a verdict
        // line makes no finding.
        if (!folder.verdict || folder.writeTestOk)
            continue;
        auto failing = std::find_if(folder.steps.begin(), folder.steps.end(),
                                    [](const ReportLine& step) { return IsFailedWriteStep(step.text); });
        std::vector<ReportLine> lines;
        std::string message = "The write test in " + folder.folder.folder + " (" + folder.folder.label + ") failed";
        // With no step reading as failed, the message names no step and the verdict line is the
        // only evidence; otherwise the failing step comes first.
        if (failing != folder.steps.end()) {
            lines.push_back(At(failing->number));
            message += ": " + failing->text.substr(kWriteStepPrefix.size()) + ". The user cannot keep files there";
        }
        lines.push_back(At(folder.verdict->number));
        Add(findings, FindingCode::kWriteTestFailed, message + ".", lines, folder.folder.label);
    }
}

void ProductAndVirtualStoreFindings(const ParsedReport& report, std::vector<Finding>& findings)
{
    // Reported only when the product stage finished: a stage cut short with no products listed
    // makes no finding.
    if (report.products && report.Finished(ReportSection::kProducts) && report.products->products.empty()) {
        const ProductStage& stage = *report.products;
        std::vector<ReportLine> lines;
        if (stage.programFiles.line)
            lines.push_back(At(stage.programFiles.line));
        if (stage.noProductsLine)
            lines.push_back(At(stage.noProductsLine->number));
        Add(findings, FindingCode::kNoProducts,
            stage.programFiles.found
                ? "No Velmora program was found in " + stage.programFiles.folder + "\\Velmora."
                : "No Velmora program was looked for: the Program Files folder was not available.",
            lines);
    }

    if (!report.virtualStore || !report.virtualStore->line)
        return;
    using Kind = VirtualStoreOutcome::Kind;
    const VirtualStoreOutcome& outcome = *report.virtualStore;
    // Each of these three kinds gives one finding with the outcome's line as evidence; any other
    // kind makes none.
    if (outcome.kind == Kind::kDeleted)
        Add(findings, FindingCode::kVirtualStoreCopyDeleted,
            "A VirtualStore copy of the program folder existed and was deleted: the Velmora programs had been "
            "writing into their program folder under file virtualisation, and what they kept there is gone.",
            {At(outcome.line->number)});
    else if (outcome.kind == Kind::kUnableToDelete)
        Add(findings, FindingCode::kVirtualStoreNotDeleted,
            "The VirtualStore copy " + outcome.path +
                " could not be deleted (a program may hold a file in it open): the programs still see the files "
                "kept there instead of those in the program folder.",
            {At(outcome.line->number)});
    else if (outcome.kind == Kind::kErrorDeleting)
        Add(findings, FindingCode::kVirtualStoreNotDeleted,
            "Deleting the VirtualStore copy " + outcome.path +
                " failed before anything was deleted: the programs still see the files kept there.",
            {At(outcome.line->number)});
}

// One name's evidence lines grouped by value (a version, a folder): each line's group in order of
// the group's first line.
struct ValueGrouping {
    // An index no group can have, marking a value whose first line has not been met yet.
    static constexpr std::size_t kNoGroup = static_cast<std::size_t>(-1);
    std::vector<std::size_t> groupOfValue;  // kNoGroup until the value's first line
    std::vector<EvidenceGroup> groups;
    std::vector<std::string> keys;  // each group's value
    EvidenceLines lines;
};

// For each name whose lines hold two values or more, its lines grouped by value, handed to finding
// in order of name. Grouped through the distinct items, then one walk over the lines sends each line
// to its name by its kind: linear, with no list of lines kept per name.
template <typename List>
void DifferingCopies(const List& items, const std::function<std::string(const typename List::Fields&)>& value,
                     const std::function<void(const std::string&, ValueGrouping&)>& finding)
{
    // GroupByName gives each distinct item a name group and a value number within it; only names
    // with two values or more get a grouping, the rest stay kNone.
    const NameGroups names = GroupByName(items, value);
    std::vector<std::uint32_t> groupingOf(names.groups.size(), NameGroups::kNone);
    std::vector<ValueGrouping> groupings;
    for (std::size_t group = 0; group < names.groups.size(); ++group)
        if (names.groups[group].values >= 2) {
            groupingOf[group] = static_cast<std::uint32_t>(groupings.size());
            // One slot per value of the name, so a value number maps straight to its group.
            groupings.emplace_back().groupOfValue.assign(names.groups[group].values, ValueGrouping::kNoGroup);
        }
    if (groupings.empty())
        return;
    items.ForEachLine([&](std::size_t i, std::size_t line) {
        const std::uint32_t kind = items.KindAt(i);
        const std::uint32_t grouping = groupingOf[names.groupOfKind[kind]];
        if (grouping == NameGroups::kNone)
            return;
        ValueGrouping& byValue = groupings[grouping];
        std::size_t& group = byValue.groupOfValue[names.valueOfKind[kind]];
        if (group == ValueGrouping::kNoGroup) {
            group = byValue.groups.size();
            byValue.groups.push_back({byValue.lines.size(), 0});
            byValue.keys.push_back(value(items.Distinct(kind)));
        }
        ++byValue.groups[group].count;
        byValue.lines.push_back(At(line));
    });
    // Findings follow the order of the name groups, not that of the lines.
    for (std::size_t group = 0; group < names.groups.size(); ++group)
        if (groupingOf[group] != NameGroups::kNone)
            finding(names.groups[group].name, groupings[groupingOf[group]]);
}

void AddGrouped(std::vector<Finding>& findings, FindingCode code, std::string message, const std::string& name,
                ValueGrouping& byValue, std::string groupedBy)
{
    // The grouping's lines and groups are moved out, leaving byValue emptied.
    Finding& finding = Add(findings, code, std::move(message), std::move(byValue.lines), name);
    finding.groups = std::move(byValue.groups);
    finding.groupedBy = std::move(groupedBy);
}

void LibraryAndProgramFindings(const ParsedReport& report, std::vector<Finding>& findings)
{
    DifferingCopies(
        report.libraries, [](const LibraryList::Fields& library) { return std::string(library[1]); },
        [&](const std::string& name, ValueGrouping& byVersion) {
            std::string message = name + " is present in " + std::to_string(byVersion.groups.size()) +
                                  " different versions (" + JoinedWithCommas(byVersion.keys) +
                                  "): a program may load another copy than the one installed with it.";
            AddGrouped(findings, FindingCode::kComponentVersionsDiffer, std::move(message), name, byVersion, "version");
        });
    // Values are upper-cased here, so two that differ only in ASCII case count as one, while
    // library versions above are compared as written.
    DifferingCopies(
        report.programs, [](const ProgramList::Fields& program) { return AsciiUpper(program[1]); },
        [&](const std::string& name, ValueGrouping& byFolder) {
            std::string message = name + " is present in " + std::to_string(byFolder.groups.size()) +
                                  " folders: the user may be starting a copy other than the installed program.";
            AddGrouped(findings, FindingCode::kProgramCopies, std::move(message), name, byFolder, "folder");
        });
}

}  // namespace

Finding NewFinding(FindingCode code, std::string message, EvidenceLines lines, std::string subject)
{
    // KindOf throws for a code without a table entry, so a new code needs its entry before it can
    // be used.
    const FindingKind& kind = KindOf(code);
    Finding finding;
    finding.code = std::string(kind.code);
    finding.severity = kind.severity;
    finding.message = std::move(message);
    finding.lines = std::move(lines);
    finding.subject = std::move(subject);
    return finding;
}

void FoldPastFirstLines(Finding& finding)
{
    // A finding that already has groups, or has at most kMostShownLines lines, is left as it is;
    // otherwise each of the first kMostShownLines lines becomes a group of one, and VisitEvidence
    // folds all the rest.
    if (!finding.groups.empty() || finding.lines.size() <= kMostShownLines)
        return;
    for (std::size_t i = 0; i < kMostShownLines; ++i)
        finding.groups.push_back({i, 1});
}

const char* SeverityName(Severity severity)
{
    switch (severity) {
    case Severity::kError:
        return "error";
    case Severity::kWarning:
        return "warning";
    case Severity::kInfo:
        return "info";
    }
    return "";
}

void VisitEvidence(const Finding& finding, const std::function<void(const ReportLine&, std::size_t)>& shown,
                   const std::function<void(const ReportLine&)>& folded)
{
    // group advances in step with i, which relies on groups being ordered by first index, as both
    // DifferingCopies and FoldPastFirstLines make them; each shown line gets its group's count.
    std::size_t group = 0;
    for (std::size_t i = 0; i < finding.lines.size(); ++i) {
        if (finding.groups.empty()) {
            shown(finding.lines[i], 1);
        } else if (group < finding.groups.size() && finding.groups[group].first == i) {
            shown(finding.lines[i], finding.groups[group].count);
            ++group;
        } else {
            folded(finding.lines[i]);
        }
    }
}

// The stage functions only append, so their order settles ties the stable sort leaves.
std::vector<Finding> DeriveFindings(const ParsedReport& report)
{
    std::vector<Finding> findings;
    RunFindings(report, findings);
    HeaderFindings(report, findings);
    FolderFindings(report, findings);
    ProductAndVirtualStoreFindings(report, findings);
    LibraryAndProgramFindings(report, findings);
    ErrorLineFindings(report, findings);
    SortFindings(findings);
    return findings;
}

void SortFindings(std::vector<Finding>& findings)
{
    auto position = [](const Finding& finding) {
        // front() is the first stored line, not necessarily the smallest; a finding without
        // evidence takes position 0 and sorts ahead of its severity's findings with numbered
        // lines.
        return finding.lines.empty() ? std::size_t{0} : finding.lines.front().number;
    };
    std::stable_sort(findings.begin(), findings.end(), [&](const Finding& a, const Finding& b) {
        // Severity compares by enumerator order: errors, then warnings, then infos.
        if (a.severity != b.severity)
            return a.severity < b.severity;
        return position(a) < position(b);
    });
}
