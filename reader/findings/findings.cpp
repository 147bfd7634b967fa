#include "reader/findings/findings.h"

#include <algorithm>
#include <map>
#include <set>

#include "reader/base/ascii_text.h"
#include "reader/findings/finding_codes.h"
#include "report_format/report_lines.h"

namespace {

// The settings files stage reports its failure with its search pattern, which ends like this.
const std::string kSettingsPattern = std::string(kSettingsFilesPattern) + std::string(kScanErrorSeparator);

void Add(std::vector<Finding>& findings, FindingCode code, std::string message, std::vector<ReportLine> lines,
         std::string subject = {})
{
    const FindingKind& kind = KindOf(code);
    findings.push_back(
        {std::string(kind.code), kind.severity, std::move(message), std::move(lines), std::move(subject)});
}

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

std::string JoinedWithCommas(const std::vector<std::string>& items)
{
    std::string joined;
    for (const std::string& item : items)
        joined += (joined.empty() ? "" : ", ") + item;
    return joined;
}

void RunFindings(const ParsedReport& report, std::vector<Finding>& findings)
{
    if (!report.runError)
        return;
    const RunError& error = *report.runError;
    Add(findings, FindingCode::kRunFailed,
        "The run failed in the step " + Quoted(error.step.text) + ": " + error.error.text +
            ". The report has no header and holds only the stages that ran.",
        {{1, std::string(kErrorBlockFirstLine)},
         {error.step.number, PrefixedLine<char>(kErrorStepPrefix, error.step.text)},
         {error.error.number, PrefixedLine<char>(kErrorMessagePrefix, error.error.text)}});
}

void HeaderFindings(const ParsedReport& report, std::vector<Finding>& findings)
{
    if (!report.header)
        return;
    const ReportHeader& header = *report.header;
    auto line = [](const HeaderField& field, std::string_view prefix) {
        return ReportLine{field.line, PrefixedLine<char>(prefix, field.value)};
    };
    if (header.decimalSeparator.line && header.thousandSeparator.line &&
        header.decimalSeparator.value == header.thousandSeparator.value)
        Add(findings, FindingCode::kSeparatorsConflict,
            "The decimal separator and the thousand separator are both " + Quoted(header.decimalSeparator.value) +
                " in the user's regional settings: numbers that the programs write or read can be misread.",
            {line(header.decimalSeparator, kDecimalSeparatorPrefix),
             line(header.thousandSeparator, kThousandSeparatorPrefix)});
    if (header.windowsType.line && header.windowsType.value == "Unknown")
        Add(findings, FindingCode::kWindowsUnrecognised,
            "Dorvex did not recognise this Windows release (\"Unknown\"); it may be newer than this version of "
            "Dorvex knows, and the release name is no guide here.",
            {line(header.windowsType, kWindowsTypePrefix)});
}

ReportLine FolderLineText(const FolderLine& folder)
{
    // The label, then the folder after the blank that the log puts before a value.
    return {folder.line, FolderLabel<char>(folder.label) + " " + folder.folder};
}

// What a missing folder keeps the run from doing.
std::string WhatAMissingFolderPrevents(const std::string& label)
{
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
    if (report.products && report.products->programFiles.line)
        folders.push_back(&report.products->programFiles);
    for (const DataFolder& folder : report.dataFolders)
        folders.push_back(&folder.folder);
    for (const FolderLine* folder : folders)
        if (!folder->found)
            Add(findings, FindingCode::kFolderUnavailable,
                "Windows did not give the folder " + folder->label + " (" + Quoted(kUnableToGetFolder) + "), so " +
                    WhatAMissingFolderPrevents(folder->label) + ".",
                {FolderLineText(*folder)}, folder->label);

    for (const DataFolder& folder : report.dataFolders) {
        if (!folder.verdict || folder.writeTestOk)
            continue;
        auto failing = std::find_if(folder.steps.begin(), folder.steps.end(),
                                    [](const ReportLine& step) { return IsFailedWriteStep(step.text); });
        std::vector<ReportLine> lines;
        std::string message = "The write test in " + folder.folder.folder + " (" + folder.folder.label + ") failed";
        if (failing != folder.steps.end()) {
            lines.push_back(*failing);
            message += ": " + failing->text.substr(kWriteStepPrefix.size()) + ". The user cannot keep files there";
        }
        lines.push_back(*folder.verdict);
        Add(findings, FindingCode::kWriteTestFailed, message + ".", lines, folder.folder.label);
    }
}

void ProductAndVirtualStoreFindings(const ParsedReport& report, std::vector<Finding>& findings)
{
    if (report.products && report.products->complete && report.products->products.empty()) {
        const ProductStage& stage = *report.products;
        std::vector<ReportLine> lines;
        if (stage.programFiles.line)
            lines.push_back(FolderLineText(stage.programFiles));
        if (stage.noProductsLine)
            lines.push_back(*stage.noProductsLine);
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
    if (outcome.kind == Kind::kDeleted)
        Add(findings, FindingCode::kVirtualStoreCopyDeleted,
            "A VirtualStore copy of the program folder existed and was deleted: the Velmora programs had been "
            "writing into their program folder under file virtualisation, and what they kept there is gone.",
            {*outcome.line});
    else if (outcome.kind == Kind::kUnableToDelete)
        Add(findings, FindingCode::kVirtualStoreNotDeleted,
            "The VirtualStore copy " + outcome.path +
                " could not be deleted (a program may hold a file in it open): the programs still see the files "
                "kept there instead of those in the program folder.",
            {*outcome.line});
    else if (outcome.kind == Kind::kErrorDeleting)
        Add(findings, FindingCode::kVirtualStoreNotDeleted,
            "Deleting the VirtualStore copy " + outcome.path +
                " failed before anything was deleted: the programs still see the files kept there.",
            {*outcome.line});
}

void LibraryAndProgramFindings(const ParsedReport& report, std::vector<Finding>& findings)
{
    for (const auto& [name, copies] : LibrariesByName(report.libraries)) {
        std::vector<std::string> versions;
        std::vector<ReportLine> lines;
        for (const Library* library : copies) {
            if (std::find(versions.begin(), versions.end(), library->version) == versions.end())
                versions.push_back(library->version);
            lines.push_back({library->line, LibraryFoundLine<char>(library->name, library->version, library->folder)});
        }
        if (versions.size() >= 2)
            Add(findings, FindingCode::kComponentVersionsDiffer,
                name + " is present in " + std::to_string(versions.size()) + " different versions (" +
                    JoinedWithCommas(versions) + "): a program may load another copy than the one installed with it.",
                lines, name);
    }

    std::map<std::string, std::vector<const Program*>> programs;
    for (const Program& program : report.programs)
        programs[AsciiUpper(program.name)].push_back(&program);
    for (const auto& [name, copies] : programs) {
        std::set<std::string> folders;
        std::vector<ReportLine> lines;
        for (const Program* program : copies) {
            folders.insert(AsciiUpper(program->folder));
            lines.push_back({program->line, ProgramFoundLine<char>(program->name, program->folder)});
        }
        if (folders.size() >= 2)
            Add(findings, FindingCode::kProgramCopies,
                name + " is present in " + std::to_string(folders.size()) +
                    " folders: the user may be starting a copy other than the installed program.",
                lines, name);
    }
}

void ErrorLineFindings(const ParsedReport& report, std::vector<Finding>& findings)
{
    std::vector<ReportLine> scanErrors;
    for (const ReportLine& line : report.errors) {
        if (std::optional<std::string_view> path = After(line.text, kNoFileVersionPrefix)) {
            Add(findings, FindingCode::kComponentWithoutVersion,
                "The library " + std::string(*path) +
                    " has no readable version information: it may be damaged or not the genuine component.",
                {line}, AsciiUpper(*path));
        } else if (std::size_t at = line.text.find(kSettingsPattern); at != std::string::npos) {
            Add(findings, FindingCode::kSettingsFileError,
                "The settings files could not all be read: " + line.text.substr(at + kSettingsPattern.size()) +
                    ". The file named last in the settings files and those after it are missing from the report.",
                {line});
        } else {
            scanErrors.push_back(line);
        }
    }
    if (!scanErrors.empty())
        Add(findings, FindingCode::kScanErrors,
            std::to_string(scanErrors.size()) +
                (scanErrors.size() == 1 ? " folder or drive" : " folders or drives") +
                " could not be scanned completely: libraries and programs there may be missing from the lists.",
            scanErrors);
}

}  // namespace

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
        return finding.lines.empty() ? std::size_t{0} : finding.lines.front().number;
    };
    std::stable_sort(findings.begin(), findings.end(), [&](const Finding& a, const Finding& b) {
        if (a.severity != b.severity)
            return a.severity < b.severity;
        return position(a) < position(b);
    });
}
