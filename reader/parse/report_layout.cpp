#include "reader/parse/report_layout.h"

#include <array>
#include <string>
#include <utility>

#include "reader/base/ascii_text.h"
#include "reader/model/header_fields.h"
#include "report_format/report_lines.h"

namespace {

struct Heading {
    std::string line;
    ReportSection section;
};
const std::array<Heading, 5> kHeadings = {{
    {HeadingLine<char>(kStepCheckProgramVersions), ReportSection::kProducts},
    {HeadingLine<char>(kStepCheckWritePrivileges), ReportSection::kWriteTests},
    {HeadingLine<char>(kStepCheckVirtualStore), ReportSection::kVirtualStore},
    {HeadingLine<char>(kStepReadIniFiles), ReportSection::kSettingsFiles},
    {std::string(kScanningLine), ReportSection::kScan},
}};

// label + " = " + " " + folder: the label's own blank and the one that separates the value.
std::optional<FolderLine> ParseFolderLine(const ReportLine& line, std::string_view label)
{
    std::optional<std::string_view> rest = After(line.text, FolderLabel<char>(label));
    if (!rest)
        return std::nullopt;
    std::string_view folder = rest->substr(rest->starts_with(' ') ? 1 : 0);
    return FolderLine{std::string(label), std::string(folder), folder != kUnableToGetFolder, line.number};
}

// Where the folder begins in "name in X:\...": a file name holds no colon or backslash, so the first
// " in " followed by a drive root ends the name even when the name itself holds " in ".
std::size_t FolderStart(std::string_view rest)
{
    constexpr std::string_view kIn = kProgramFolderSeparator;
    for (std::size_t at = rest.find(kIn); at != std::string_view::npos; at = rest.find(kIn, at + 1)) {
        std::string_view folder = rest.substr(at + kIn.size());
        if (folder.size() >= 3 && folder[1] == ':' && folder[2] == '\\')
            return at;
    }
    return rest.find(kIn);
}

bool IsGroupLine(std::string_view text, std::string_view group)
{
    std::optional<std::string_view> rest = After(text, group);
    return rest && rest->find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

ReportLayoutParser::ReportLayoutParser(ParsedReport& report)
    : report_(report), settings_(report.settingsFiles, report.unrecognised)
{
}

void ReportLayoutParser::Enter(ReportSection section)
{
    if (report_.products && section > ReportSection::kProducts)
        report_.products->complete = true;
    if (section == ReportSection::kProducts)
        report_.products.emplace();
    if (section == ReportSection::kVirtualStore)
        report_.virtualStore.emplace();
    report_.lastSection = section;
}

// A stage heading ends the stages before it; in a damaged report a heading may be missing, so any
// later heading moves on. Inside the settings files stage the text is free and headings mean nothing.
bool ReportLayoutParser::TakeHeading(std::string_view text)
{
    if (report_.lastSection >= ReportSection::kSettingsFiles)
        return false;
    for (const Heading& heading : kHeadings) {
        if (text == heading.line && heading.section > report_.lastSection) {
            Enter(heading.section);
            return true;
        }
    }
    return false;
}

void ReportLayoutParser::Line(std::size_t number, std::string_view text)
{
    ReportLine line{number, std::string(text)};
    if (rejected_)
        return;
    if (report_.lastSection == ReportSection::kStart) {
        StartLine(line);
        return;
    }
    if (TakeHeading(text))
        return;
    switch (report_.lastSection) {
    case ReportSection::kStart:
        break;
    case ReportSection::kHeader:
        HeaderLine(line);
        break;
    case ReportSection::kErrorBlock:
        ErrorBlockLine(line);
        break;
    case ReportSection::kProducts:
        ProductLine(line);
        break;
    case ReportSection::kWriteTests:
        WriteTestLine(line);
        break;
    case ReportSection::kVirtualStore:
        VirtualStoreLine(line);
        break;
    case ReportSection::kSettingsFiles:
        SettingsLine(line);
        break;
    case ReportSection::kScan:
        ScanLine(line);
        break;
    }
}

void ReportLayoutParser::StartLine(const ReportLine& line)
{
    if (std::optional<std::string_view> version = After(line.text, kProgramVersionPrefix)) {
        report_.header.emplace();
        report_.header->programVersion = {std::string(*version), line.number};
        report_.lastSection = ReportSection::kHeader;
    } else if (line.text == kErrorBlockFirstLine) {
        report_.runError.emplace();
        report_.lastSection = ReportSection::kErrorBlock;
    } else {
        rejected_ = true;
    }
}

void ReportLayoutParser::HeaderLine(const ReportLine& line)
{
    ReportHeader& header = *report_.header;
    for (const HeaderFieldSpec& spec : kHeaderFields) {
        // The program's version is the first line; another such line is no part of a header.
        if (spec.member == &ReportHeader::programVersion)
            continue;
        HeaderField* field = &(header.*spec.member);
        if (std::optional<std::string_view> value = After(line.text, spec.linePrefix)) {
            // A separator may be a blank: values are taken exactly as they stand.
            *field = {std::string(*value), line.number};
            if (field == &header.windowsType && value->ends_with(kServerSuffix)) {
                header.server = true;
                field->value.resize(field->value.size() - kServerSuffix.size());
            }
            return;
        }
    }
    if (!line.text.empty())
        report_.unrecognised.push_back(line);
}

void ReportLayoutParser::ErrorBlockLine(const ReportLine& line)
{
    RunError& error = *report_.runError;
    if (std::optional<std::string_view> step = After(line.text, kErrorStepPrefix)) {
        error.step = {line.number, std::string(*step)};
        errorTextOpen_ = false;
    } else if (std::optional<std::string_view> message = After(line.text, kErrorMessagePrefix)) {
        error.error = {line.number, std::string(*message)};
        errorTextOpen_ = true;
    } else if (line.text.empty()) {
        errorTextOpen_ = false;
    } else if (errorTextOpen_) {
        error.error.text += "\r\n" + line.text;
    } else {
        report_.unrecognised.push_back(line);
    }
}

void ReportLayoutParser::ProductLine(const ReportLine& line)
{
    ProductStage& stage = *report_.products;
    constexpr std::string_view kVersion = kProductVersionSeparator;
    if (std::optional<FolderLine> folder = ParseFolderLine(line, kProgramFilesFolder)) {
        stage.programFiles = *folder;
    } else if (std::optional<std::string_view> found = After(line.text, kProductFoundPrefix)) {
        // The version text has no comma; a path may hold ", version ".
        std::size_t at = found->rfind(kVersion);
        if (at == std::string_view::npos)
            stage.products.push_back({std::string(*found), {}, line.number});
        else
            stage.products.push_back(
                {std::string(found->substr(0, at)), std::string(found->substr(at + kVersion.size())), line.number});
    } else if (line.text == kNoProductsLine) {
        stage.noProductsLine = line;
    } else if (!line.text.empty()) {
        report_.unrecognised.push_back(line);
    }
}

void ReportLayoutParser::WriteTestLine(const ReportLine& line)
{
    for (std::string_view label : kDataFolders) {
        if (std::optional<FolderLine> folder = ParseFolderLine(line, label)) {
            report_.dataFolders.push_back({*folder, {}, {}, false});
            return;
        }
    }
    DataFolder* folder = report_.dataFolders.empty() ? nullptr : &report_.dataFolders.back();
    if (folder && line.text.starts_with(kWriteStepPrefix)) {
        folder->steps.push_back(line);
    } else if (folder && (line.text == kWriteTestOk || line.text == kWriteTestKo)) {
        folder->verdict = line;
        folder->writeTestOk = line.text == kWriteTestOk;
    } else if (!line.text.empty()) {
        report_.unrecognised.push_back(line);
    }
}

void ReportLayoutParser::VirtualStoreLine(const ReportLine& line)
{
    using Kind = VirtualStoreOutcome::Kind;
    VirtualStoreOutcome& outcome = *report_.virtualStore;
    std::optional<std::string_view> path;
    if ((path = After(line.text, kVirtualStoreDeletedPrefix)) && path->ends_with(kVirtualStoreDeletedSuffix)) {
        outcome = {Kind::kDeleted, std::string(path->substr(0, path->size() - kVirtualStoreDeletedSuffix.size())), line};
    } else if ((path = After(line.text, kVirtualStoreUnableToDeletePrefix))) {
        outcome = {Kind::kUnableToDelete, std::string(*path), line};
    } else if ((path = After(line.text, kVirtualStoreErrorPrefix))) {
        outcome = {Kind::kErrorDeleting, std::string(*path), line};
    } else if (!line.text.empty() && line.text != kVirtualStoreCheckedLine) {
        report_.unrecognised.push_back(line);
    }
}

// What follows the last "Scanning..." line can only be the drive scan, but a settings file may hold
// that line too. The lines after each one are held until the next one (they were a file's text) or
// the end of the report (they are the scan).
void ReportLayoutParser::SettingsLine(const ReportLine& line)
{
    if (line.text == kScanningLine) {
        for (ReportLine& held : afterScanning_)
            settings_.Line(held.number, held.text);
        afterScanning_.clear();
        scanningSeen_ = true;
    }
    if (scanningSeen_)
        afterScanning_.push_back(line);
    else
        settings_.Line(line.number, line.text);
}

void ReportLayoutParser::ScanLine(const ReportLine& line)
{
    if (line.text.empty() || IsGroupLine(line.text, kLibraryGroup) || IsGroupLine(line.text, kProgramGroup))
        return;
    if (std::optional<std::string_view> rest = After(line.text, kLibraryFoundPrefix)) {
        // name + " (" + version + ") in " + folder; the library names hold no parenthesis.
        constexpr std::string_view kOpen = kLibraryVersionOpen;
        constexpr std::string_view kClose = kLibraryVersionClose;
        std::size_t open = rest->find(kOpen);
        std::size_t close = open == std::string_view::npos ? open : rest->find(kClose, open);
        if (close != std::string_view::npos) {
            std::size_t version = open + kOpen.size();
            report_.libraries.push_back({std::string(rest->substr(0, open)),
                                         std::string(rest->substr(version, close - version)),
                                         std::string(rest->substr(close + kClose.size())), line.number});
            return;
        }
    } else if (std::optional<std::string_view> rest = After(line.text, kProgramFoundPrefix)) {
        std::size_t at = FolderStart(*rest);
        if (at != std::string_view::npos) {
            report_.programs.push_back({std::string(rest->substr(0, at)),
                                        std::string(rest->substr(at + kProgramFolderSeparator.size())), line.number});
            return;
        }
    } else if (line.text.starts_with(kScanFolderErrorPrefix) || line.text.starts_with(kScanDriveErrorPrefix) ||
               line.text.starts_with(kNoFileVersionPrefix)) {
        report_.errors.push_back(line);
        return;
    }
    report_.unrecognised.push_back(line);
}

void ReportLayoutParser::End()
{
    if (scanningSeen_) {
        settings_.End(true);
        Enter(ReportSection::kScan);
        for (std::size_t i = 1; i < afterScanning_.size(); ++i)
            ScanLine(afterScanning_[i]);
        afterScanning_.clear();
    } else if (report_.lastSection == ReportSection::kSettingsFiles) {
        settings_.End(false);
    }

    if (report_.runError)
        report_.status = ReportStatus::kRunFailed;
    else if (!report_.header)
        report_.status = ReportStatus::kNotAReport;
    else if (report_.Reached(ReportSection::kScan) && report_.lastLineEnded)
        report_.status = ReportStatus::kOk;
    else
        report_.status = ReportStatus::kCutShort;
}
